// perft [--check] [--bulk] DEPTH [FEN]: counts the legal leaf nodes at every depth from 1 to
// DEPTH, finding legal moves as the search does (captures, then quiet moves, made and rejected
// when the mover's king is attacked). With --check it verifies at every node that the
// incremental key equals the full key and that make followed by unmake restores the whole board.
// With --bulk the last ply is counted without making its moves: the moves that cannot expose
// the king count as they are, the others by the attack test on the occupancy after the move
// (with --check as well, every one of them is also made and tested, and the two must agree).
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "hash/zobrist.h"
#include "board/fen.h"

namespace {

const char start_fen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: perft [--check] [--bulk] DEPTH [FEN]\n  DEPTH: 1..20; FEN as one argument (start position when absent)\n");
    std::exit(2);
}

// Whether two boards agree in every field: the bytes up to the end of the last field (the fields
// leave no gaps between them; the padding after the last one is not compared). One comparison of
// bytes rather than the unit tests' table of fields (test_support.h), as it runs at every node of
// a --check count; board_test checks that the table's fields cover exactly these bytes.
bool same_board(const Board& a, const Board& b) {
    constexpr std::size_t fields = offsetof(Board, material) + sizeof a.material;
    return std::memcmp(&a, &b, fields) == 0;
}

[[noreturn]] void fail(const char* what, const Board& board, Move move) {
    std::printf("check failed: %s after move from %u to %u kind %u (position key %016llx)\n", what, move_from(move),
                move_to(move), move_kind(move), static_cast<unsigned long long>(board.key));
    std::exit(1);
}

// The bulk count's own attack tests: the search makes every move it tests, perft's last ply
// tests moves without making them.

// The squares of exposing_lines (board/attacks.h) for a mover whose king may be attacked now:
// then every square counts.
template <Colour Us>
inline Bitboard exposing_squares(const Board& board) {
    return king_attacked<Us>(board) ? ~Bitboard{0} : exposing_lines<Us>(board);
}

// Whether move m of Us, not yet made, would leave Us's king attacked: the attack test of
// king_attacked on the board after the move, worked out from the occupancy after it (the
// from-square emptied, the to-square filled, the captured piece gone) without making the move.
// Castling needs nothing more: the king's squares were tested when it was listed, and the rook
// only ever stands between the king and squares that test looked at.
template <Colour Us>
inline bool move_leaves_king_attacked(const Board& board, Move m) {
    constexpr Colour Them = opponent(Us);
    const Bitboard kings = board.pieces[Us][KING];
    if (!kings) return false;
    const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
    const int k = move_piece(m) == KING ? to : lowest_bit(kings);
    const Bitboard gone = square_bit[move_kind(m) == kind_en_passant ? to - Side<Us>::forward : to];
    const Bitboard occupied = (board.occupied & ~(square_bit[from] | gone)) | square_bit[to];
    const Bitboard* enemy = board.pieces[Them];
    const Bitboard straight = (enemy[ROOK] | enemy[QUEEN]) & ~gone;
    const Bitboard diagonal = (enemy[BISHOP] | enemy[QUEEN]) & ~gone;
    const auto from_ray = [&](int b, Bitboard sliders) { return b >= 0 && has_square(sliders, b); };
    if (rook_lines[k] & straight) {
        if (from_ray(nearest_rising(ray_north, k, occupied), straight) ||
            from_ray(nearest_falling(ray_west, k, occupied), straight) ||
            from_ray(nearest_falling(ray_south, k, occupied), straight) ||
            from_ray(nearest_rising(ray_east, k, occupied), straight))
            return true;
    }
    if (bishop_lines[k] & diagonal) {
        if (from_ray(nearest_rising(ray_north_east, k, occupied), diagonal) ||
            from_ray(nearest_rising(ray_north_west, k, occupied), diagonal) ||
            from_ray(nearest_falling(ray_south_west, k, occupied), diagonal) ||
            from_ray(nearest_falling(ray_south_east, k, occupied), diagonal))
            return true;
    }
    return ((knight_moves[k] & enemy[KNIGHT]) | (king_moves[k] & enemy[KING]) |
            (Side<Us>::pawns_attacking_king[k] & enemy[PAWN])) &
           ~gone;
}

template <bool Check, bool Bulk>
uint64_t perft(Board& board, int depth);

// The number of legal moves of Us, counted without making those that cannot expose the king and
// with the attack test on the occupancy after the move for the others.
template <bool Check, Colour Us>
uint64_t legal_move_count(Board& board) {
    MoveList list;
    generate_moves<Us>(list, board);
    const Bitboard exposing = exposing_squares<Us>(board);
    uint64_t legal = 0;
    for (uint8_t i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        const bool ok = !may_expose_king(exposing, m) || !move_leaves_king_attacked<Us>(board, m);
        if (Check) {
            MoveUndo undo;
            make_move<Us>(board, m, undo);
            const bool made_ok = !king_attacked<Us>(board);
            unmake_move<Us>(board, m, undo);
            if (ok != made_ok) fail("the count without the move differs from the attack test after it", board, m);
        }
        legal += ok;
    }
    return legal;
}

// The leaves below the moves of one side. Check and Bulk are template arguments so that the
// plain count carries none of the verification.
template <bool Check, bool Bulk, Colour Us>
uint64_t side_perft(Board& board, int depth) {
    if (Bulk && depth <= 1) return legal_move_count<Check, Us>(board);
    MoveList list;
    generate_moves<Us>(list, board);
    const uint64_t key = board.key;
    uint64_t leaves = 0;
    // Moves from other squares cannot leave the king attacked: the test after them is skipped.
    const Bitboard exposing = exposing_squares<Us>(board);
    MoveUndo undo;
    for (uint8_t i = 0; i < list.count; ++i) {
        Board before;
        if (Check) before = board;
        const Move m = list.moves[i];
        const bool tested = Check || may_expose_king(exposing, m);
        make_move<Us>(board, m, undo);
        if (!(tested && king_attacked<Us>(board))) {
            if (Check) {
                update_hash_key<Us>(zobrist, m, board, undo);
                Board full = board;
                compute_hash_key(zobrist, full);
                if (full.key != board.key) fail("incremental key differs from full key", board, m);
            }
            leaves += depth <= 1 ? 1 : perft<Check, Bulk>(board, depth - 1);
        }
        unmake_move<Us>(board, m, undo);
        board.key = key;
        if (Check && !same_board(before, board)) fail("unmake did not restore the board", board, m);
    }
    return leaves;
}

template <bool Check, bool Bulk>
uint64_t perft(Board& board, int depth) {
    return with_colour(board.side_to_move, [&](auto us) { return side_perft<Check, Bulk, us()>(board, depth); });
}

uint64_t count_leaves(Board& board, int depth, bool check, bool bulk) {
    if (bulk) return check ? perft<true, true>(board, depth) : perft<false, true>(board, depth);
    return check ? perft<true, false>(board, depth) : perft<false, false>(board, depth);
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false, bulk = false;
    int argi = 1;
    for (; argi < argc; ++argi) {
        if (std::strcmp(argv[argi], "--check") == 0) check = true;
        else if (std::strcmp(argv[argi], "--bulk") == 0) bulk = true;
        else break;
    }
    if (argi >= argc || argc - argi > 2) usage();
    char* end = nullptr;
    const long depth = std::strtol(argv[argi], &end, 10);
    if (*argv[argi] == '\0' || *end != '\0' || depth < 1 || depth > 20) usage();
    const std::string fen = argi + 1 < argc ? argv[argi + 1] : start_fen;
    if (fen.size() > 4096) usage();

    init_zobrist_keys(zobrist);
    Board board{};
    read_fen(board, fen.data(), fen.data() + fen.size());
    recount_material(board);
    compute_hash_key(zobrist, board);
    for (int d = 1; d <= depth; ++d) {
        const auto start = std::chrono::steady_clock::now();
        const uint64_t leaves = count_leaves(board, d, check, bulk);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("depth %d nodes %llu time_ms %lld\n", d, static_cast<unsigned long long>(leaves),
                    static_cast<long long>(ms.count()));
        std::fflush(stdout);
    }
    return 0;
}
