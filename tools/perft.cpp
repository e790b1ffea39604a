// perft [--check] DEPTH [FEN]: counts the legal leaf nodes at every depth from 1 to DEPTH,
// finding legal moves as the search does (captures, then quiet moves, made and rejected when
// the mover's king is attacked). With --check it verifies at every node that the incremental
// key equals the full key and that make followed by unmake restores the whole board.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "hash/zobrist.h"
#include "uci/position.h"

namespace {

const char start_fen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: perft [--check] DEPTH [FEN]\n  DEPTH: 1..20; FEN as one argument (start position when absent)\n");
    std::exit(2);
}

bool same_board(const Board& a, const Board& b) {
    Board x = a, y = b;
    x.saved_opponent_piece = y.saved_opponent_piece = 0;
    return std::memcmp(&x, &y, sizeof x) == 0;
}

[[noreturn]] void fail(const char* what, const Board& board, Move move) {
    std::printf("check failed: %s after move from %u to %u kind %u (position key %016llx)\n", what, move_from(move),
                move_to(move), move_kind(move), static_cast<unsigned long long>(board.hash_key));
    std::exit(1);
}

uint64_t perft(Board& board, int depth, bool check) {
    MoveList list;
    generate_all_moves(list, board);
    const uint8_t mover = board.colour_move == WHITE ? WHITE : BLACK;
    const uint64_t key = board.hash_key;
    uint64_t leaves = 0;
    // Moves from other squares cannot leave the king attacked: the test after them is skipped.
    const Bitboard exposing = mover == WHITE ? white_exposing_squares(board) : black_exposing_squares(board);
    MoveUndo undo;
    for (uint8_t i = 0; i < list.count; ++i) {
        Board before;
        if (check) before = board;
        if (mover == WHITE) make_move_white(board, i, undo, list.moves);
        else make_move_black(board, i, undo, list.moves);
        const Move m = list.moves[i];
        const bool tested = check || (exposing & square_bit[move_from(m)]) || move_kind(m) == kind_taking_passage;
        const bool illegal = tested && (mover == WHITE ? white_king_attacked(board) : black_king_attacked(board));
        if (!illegal) {
            if (check) {
                update_hash_key(zobrist, mover, i, list.moves, board, undo);
                Board full = board;
                compute_hash_key(zobrist, full);
                if (full.hash_key != board.hash_key) fail("incremental key differs from full key", board, list.moves[i]);
            }
            leaves += depth <= 1 ? 1 : perft(board, depth - 1, check);
        }
        if (mover == WHITE) unmake_move_white(board, i, undo, list.moves);
        else unmake_move_black(board, i, undo, list.moves);
        board.hash_key = key;
        if (check && !same_board(before, board)) fail("unmake did not restore the board", board, list.moves[i]);
    }
    return leaves;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    int argi = 1;
    if (argi < argc && std::strcmp(argv[argi], "--check") == 0) {
        check = true;
        ++argi;
    }
    if (argi >= argc || argc - argi > 2) usage();
    char* end = nullptr;
    const long depth = std::strtol(argv[argi], &end, 10);
    if (*argv[argi] == '\0' || *end != '\0' || depth < 1 || depth > 20) usage();
    const std::string fen = std::string("fen ") + (argi + 1 < argc ? argv[argi + 1] : start_fen);
    if (fen.size() > 4096) usage();

    init_zobrist_keys(zobrist);
    Board board{};
    read_fen(board, fen.c_str());
    recount_material(board);
    compute_hash_key(zobrist, board);
    for (int d = 1; d <= depth; ++d) {
        const auto start = std::chrono::steady_clock::now();
        const uint64_t leaves = perft(board, d, check);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("depth %d nodes %llu time_ms %lld\n", d, static_cast<unsigned long long>(leaves),
                    static_cast<long long>(ms.count()));
        std::fflush(stdout);
    }
    return 0;
}
