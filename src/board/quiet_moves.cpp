// Quiet move generation, appended behind the captures: king steps, castling, queens, rooks,
// bishops, knights, pawn pushes (promotions come from the capture generator).
#include "board/attacks.h"
#include "board/colour.h"
#include "board/generate.h"
#include "board/tables.h"

namespace {

// Appends the side to move's non-capturing moves to a list that already holds its captures. The
// public function copies the list's count into a local counter, each helper stores a move at that
// counter and advances it, and the total is written back once at the end. Targets are empty
// squares throughout: slider rays are cut just before their first blocker, and king and knight
// steps are masked with the unoccupied squares. Only castling tests for attacked squares, so other
// moves listed here may leave the mover's own king attacked.
inline void add_quiet(MoveList& list, uint8_t& n, int from, int to, uint32_t piece) {
    // The sort key at this index is not written here, so it keeps its earlier contents until other
    // code sets it.
    list.moves[n++] = make_move_word(0, kind_quiet, from, to, piece);
}

// The kind doubles as the sort key: 4 for the king side beats 3 for the queen side. The word holds
// only the king's squares, so the rook's move has to be derived from the kind.
inline void add_castling(MoveList& list, uint8_t& n, uint32_t kind, int from, int to) {
    list.moves[n] = make_move_word(0, kind, from, to, KING);
    list.sort_keys[n] = static_cast<int32_t>(kind);
    ++n;
}

inline void step_moves(MoveList& list, uint8_t& n, Bitboard targets, int from, uint32_t piece) {
    for_each_square(targets, [&](int to) { add_quiet(list, n, from, to, piece); });
}

// The empty squares up to the first occupied one, direction by direction.
inline void rook_line_moves(MoveList& list, uint8_t& n, Bitboard occupied, int from, uint32_t piece) {
    // North and east run to higher square numbers, so their nearest blocker is the lowest bit;
    // west and south need the highest. A rook on a1 (0) with a piece on a4 (24) gets a2 and a3.
    // The order of the four lines fixes the order of the moves in the list.
    step_moves(list, n, ray_before(ray_north, from, nearest_rising(ray_north, from, occupied)), from, piece);
    step_moves(list, n, ray_before(ray_west, from, nearest_falling(ray_west, from, occupied)), from, piece);
    step_moves(list, n, ray_before(ray_south, from, nearest_falling(ray_south, from, occupied)), from, piece);
    step_moves(list, n, ray_before(ray_east, from, nearest_rising(ray_east, from, occupied)), from, piece);
}

inline void bishop_line_moves(MoveList& list, uint8_t& n, Bitboard occupied, int from, uint32_t piece) {
    // Both northern diagonals rise (+9 and +7) and both southern ones fall (-7 and -9), so the
    // scans pair up differently from the rook lines.
    step_moves(list, n, ray_before(ray_north_east, from, nearest_rising(ray_north_east, from, occupied)), from, piece);
    step_moves(list, n, ray_before(ray_north_west, from, nearest_rising(ray_north_west, from, occupied)), from, piece);
    step_moves(list, n, ray_before(ray_south_west, from, nearest_falling(ray_south_west, from, occupied)), from, piece);
    step_moves(list, n, ray_before(ray_south_east, from, nearest_falling(ray_south_east, from, occupied)), from, piece);
}

// Queens (rook lines first), then rooks, then bishops, each square ascending.
inline void slider_moves(MoveList& list, uint8_t& n, Bitboard occupied, const Bitboard* own) {
    for_each_square(own[QUEEN], [&](int from) {
        rook_line_moves(list, n, occupied, from, QUEEN);
        bishop_line_moves(list, n, occupied, from, QUEEN);
    });
    for_each_square(own[ROOK], [&](int from) { rook_line_moves(list, n, occupied, from, ROOK); });
    for_each_square(own[BISHOP], [&](int from) { bishop_line_moves(list, n, occupied, from, BISHOP); });
}

inline bool empty(const Board& board, Bitboard squares) { return !(board.occupied & squares); }

constexpr Bitboard bits(int a, int b) { return square_bit[a] | square_bit[b]; }
constexpr Bitboard bits(int a, int b, int c) { return square_bit[a] | square_bit[b] | square_bit[c]; }

// The squares from a to b, both included (a and b on one rank).
inline Bitboard squares_between(int a, int b) {
    const int low = a < b ? a : b, high = a < b ? b : a;
    return (Bitboard{2} << high) - (Bitboard{1} << low);
}

// Chess960 castling to each wing whose right stands: every square between the king and its
// target and between the rook and its target (both included) empty but for those two pieces, and
// the king's squares from its own to its target not attacked, as the position stands. The move is
// written as the king taking its rook. That the king does not end in check, where the rook may
// have covered it, is tested after the move like that of every king move.
template <Colour Us>
inline void chess960_castling(MoveList& list, uint8_t& n, const Board& board, int king) {
    constexpr Colour Them = opponent(Us);
    constexpr uint32_t kinds[2] = {kind_castling_queen_side, kind_castling_king_side};  // by wing
    for (const int wing : {queen_side, king_side}) {
        if (!board.castling[Us][wing]) continue;
        const int rook = board.castling_rook[Us][wing];
        const int king_to = home_square<Us>(wing == king_side ? 6 : 2);
        const int rook_to = home_square<Us>(wing == king_side ? 5 : 3);
        const Bitboard others = board.occupied & ~(square_bit[king] | square_bit[rook]);
        if (others & (squares_between(king, king_to) | squares_between(rook, rook_to))) continue;
        bool attacked = false;
        for_each_square(squares_between(king, king_to),
                        [&](int s) { attacked = attacked || castling_square_attacked_by<Them>(s, board) != 0; });
        if (!attacked) add_castling(list, n, kinds[wing], king, rook);
    }
}

}  // namespace

template <Colour Us, bool Chess960>
HOT_CALL void generate_quiet(MoveList& list, const Board& board) {
    constexpr Colour Them = opponent(Us);
    constexpr int forward = Side<Us>::forward;
    uint8_t n = list.count;
    const Bitboard* own = board.pieces[Us];
    if (own[KING]) {
        const int k = lowest_bit(own[KING]);
        step_moves(list, n, king_moves[k] & ~board.occupied, k, KING);
        if constexpr (Chess960) chess960_castling<Us>(list, n, board, k);
        const int a = home_square<Us>(0);  // the corner on the queen side
        if (!Chess960 && board.castling[Us][queen_side] && empty(board, bits(a + 1, a + 2, a + 3)) &&
            !castling_square_attacked_by<Them>(a + 2, board) && !castling_square_attacked_by<Them>(a + 3, board) &&
            !castling_square_attacked_by<Them>(a + 4, board))
            add_castling(list, n, kind_castling_queen_side, k, a + 2);
        if (!Chess960 && board.castling[Us][king_side] && empty(board, bits(a + 5, a + 6)) &&
            !castling_square_attacked_by<Them>(a + 4, board) && !castling_square_attacked_by<Them>(a + 5, board) &&
            !castling_square_attacked_by<Them>(a + 6, board))
            add_castling(list, n, kind_castling_king_side, k, a + 6);
    }
    slider_moves(list, n, board.occupied, own);
    for_each_square(own[KNIGHT], [&](int s) { step_moves(list, n, knight_moves[s] & ~board.occupied, s, KNIGHT); });
    for_each_square(own[PAWN], [&](int s) {
        // Pushes from the seventh rank are promotions, listed with the captures.
        if (relative_rank<Us>(s) >= 6 || !empty(board, square_bit[s + forward])) return;
        const bool double_push = relative_rank<Us>(s) == 1 && empty(board, square_bit[s + 2 * forward]);
        if constexpr (Us == WHITE) {
            add_quiet(list, n, s, s + forward, PAWN);
            if (double_push) add_quiet(list, n, s, s + 2 * forward, PAWN);
        } else {
            // Deliberate: black lists its double push before its single push.
            if (double_push) add_quiet(list, n, s, s + 2 * forward, PAWN);
            add_quiet(list, n, s, s + forward, PAWN);
        }
    });
    list.count = n;
}

template HOT_CALL void generate_quiet<WHITE>(MoveList& list, const Board& board);
template HOT_CALL void generate_quiet<BLACK>(MoveList& list, const Board& board);
template HOT_CALL void generate_quiet<WHITE, true>(MoveList& list, const Board& board);
template HOT_CALL void generate_quiet<BLACK, true>(MoveList& list, const Board& board);
