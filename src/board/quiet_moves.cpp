// Quiet move generation, appended behind the captures: king steps, castling, queens, rooks,
// bishops, knights, pawn pushes (promotions come from the capture generator).
#include "board/attacks.h"
#include "board/generate.h"
#include "board/tables.h"

namespace {

inline void add_quiet(MoveList& list, uint8_t& n, int from, int to, uint32_t piece) {
    list.moves[n++] = make_move_word(0, kind_quiet, from, to, piece);
}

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
    step_moves(list, n, ray_before(ray_north, from, nearest_rising(ray_north, from, occupied)), from, piece);
    step_moves(list, n, ray_before(ray_west, from, nearest_falling(ray_west, from, occupied)), from, piece);
    step_moves(list, n, ray_before(ray_south, from, nearest_falling(ray_south, from, occupied)), from, piece);
    step_moves(list, n, ray_before(ray_east, from, nearest_rising(ray_east, from, occupied)), from, piece);
}

inline void bishop_line_moves(MoveList& list, uint8_t& n, Bitboard occupied, int from, uint32_t piece) {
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

inline bool empty(const Board& board, Bitboard squares) { return !(board.all_piece & squares); }

constexpr Bitboard bits(int a, int b) { return square_bit[a] | square_bit[b]; }
constexpr Bitboard bits(int a, int b, int c) { return square_bit[a] | square_bit[b] | square_bit[c]; }

}  // namespace

void generate_quiet_white(MoveList& list, const Board& board) {
    uint8_t n = list.count;
    if (board.white_piece[KING]) {
        const int k = lowest_bit(board.white_piece[KING]);
        step_moves(list, n, king_moves[k] & ~board.all_piece, k, KING);
        if (board.castling_Q && empty(board, bits(1, 2, 3)) && !castling_square_attacked_by<BLACK>(2, board) &&
            !castling_square_attacked_by<BLACK>(3, board) && !castling_square_attacked_by<BLACK>(4, board))
            add_castling(list, n, kind_castling_queen_side, k, 2);
        if (board.castling_K && empty(board, bits(5, 6)) && !castling_square_attacked_by<BLACK>(4, board) &&
            !castling_square_attacked_by<BLACK>(5, board) && !castling_square_attacked_by<BLACK>(6, board))
            add_castling(list, n, kind_castling_king_side, k, 6);
    }
    slider_moves(list, n, board.all_piece, board.white_piece);
    for_each_square(board.white_piece[KNIGHT],
                    [&](int s) { step_moves(list, n, knight_moves[s] & ~board.all_piece, s, KNIGHT); });
    for_each_square(board.white_piece[PAWN], [&](int s) {
        if (rank_of(s) >= 6 || !empty(board, square_bit[s + 8])) return;  // rank 7 pushes are promotions
        add_quiet(list, n, s, s + 8, PAWN);
        if (rank_of(s) == 1 && empty(board, square_bit[s + 16])) add_quiet(list, n, s, s + 16, PAWN);
    });
    list.count = n;
}

void generate_quiet_black(MoveList& list, const Board& board) {
    uint8_t n = list.count;
    if (board.black_piece[KING]) {
        const int k = lowest_bit(board.black_piece[KING]);
        step_moves(list, n, king_moves[k] & ~board.all_piece, k, KING);
        if (board.castling_q && empty(board, bits(57, 58, 59)) && !castling_square_attacked_by<WHITE>(58, board) &&
            !castling_square_attacked_by<WHITE>(59, board) && !castling_square_attacked_by<WHITE>(60, board))
            add_castling(list, n, kind_castling_queen_side, k, 58);
        if (board.castling_k && empty(board, bits(61, 62)) && !castling_square_attacked_by<WHITE>(60, board) &&
            !castling_square_attacked_by<WHITE>(61, board) && !castling_square_attacked_by<WHITE>(62, board))
            add_castling(list, n, kind_castling_king_side, k, 62);
    }
    slider_moves(list, n, board.all_piece, board.black_piece);
    for_each_square(board.black_piece[KNIGHT],
                    [&](int s) { step_moves(list, n, knight_moves[s] & ~board.all_piece, s, KNIGHT); });
    for_each_square(board.black_piece[PAWN], [&](int s) {
        if (rank_of(s) <= 1 || !empty(board, square_bit[s - 8])) return;  // rank 2 pushes are promotions
        if (rank_of(s) == 6 && empty(board, square_bit[s - 16])) add_quiet(list, n, s, s - 16, PAWN);
        add_quiet(list, n, s, s - 8, PAWN);
    });
    list.count = n;
}
