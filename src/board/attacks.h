// Attack tests, looking outward from the attacked square. Each returns 0 when the square is
// not attacked, otherwise the type of the first attacker found (rook lines, bishop lines,
// knights, king, pawns). A side without a king is never in check. They run after every move of
// the search, so they are defined here, to be inlined where they are used.
#pragma once

#include "board/board.h"
#include "board/move.h"
#include "board/tables.h"

namespace attack_steps {

// The type on the nearest occupied square when it is the given slider or a queen of the attacker.
inline uint8_t slider_on(const uint8_t* attacker_map, int b, uint8_t slider) {
    if (b < 0) return 0;
    const uint8_t type = attacker_map[b];
    return (type == slider || type == QUEEN) ? type : 0;
}

// Rook lines (north, west, south, east), bishop lines (north-east, north-west, south-west,
// south-east), knights, king; the scans of a kind of line are skipped when no attacker of that
// kind stands anywhere on those lines.
inline uint8_t piece_attacker(const Board& board, int s, const uint8_t* map, const Bitboard* attackers) {
    const Bitboard occupied = board.all_piece;
    if (rook_lines[s] & (attackers[ROOK] | attackers[QUEEN])) {
        if (uint8_t t = slider_on(map, nearest_rising(ray_north, s, occupied), ROOK)) return t;
        if (uint8_t t = slider_on(map, nearest_falling(ray_west, s, occupied), ROOK)) return t;
        if (uint8_t t = slider_on(map, nearest_falling(ray_south, s, occupied), ROOK)) return t;
        if (uint8_t t = slider_on(map, nearest_rising(ray_east, s, occupied), ROOK)) return t;
    }
    if (bishop_lines[s] & (attackers[BISHOP] | attackers[QUEEN])) {
        if (uint8_t t = slider_on(map, nearest_rising(ray_north_east, s, occupied), BISHOP)) return t;
        if (uint8_t t = slider_on(map, nearest_rising(ray_north_west, s, occupied), BISHOP)) return t;
        if (uint8_t t = slider_on(map, nearest_falling(ray_south_west, s, occupied), BISHOP)) return t;
        if (uint8_t t = slider_on(map, nearest_falling(ray_south_east, s, occupied), BISHOP)) return t;
    }
    if (knight_moves[s] & attackers[KNIGHT]) return KNIGHT;
    if (king_moves[s] & attackers[KING]) return KING;
    return 0;
}

}  // namespace attack_steps

inline uint8_t white_king_attacked(const Board& board) {
    using namespace attack_steps;
    if (!board.white_piece[KING]) return 0;
    const int k = lowest_bit(board.white_piece[KING]);
    const uint8_t* map = board.black_name_from_coord;
    if (uint8_t t = piece_attacker(board, k, map, board.black_piece)) return t;
    return (black_pawns_attacking[k] & board.black_piece[PAWN]) ? PAWN : 0;
}

inline uint8_t black_king_attacked(const Board& board) {
    using namespace attack_steps;
    if (!board.black_piece[KING]) return 0;
    const int k = lowest_bit(board.black_piece[KING]);
    const uint8_t* map = board.white_name_from_coord;
    if (uint8_t t = piece_attacker(board, k, map, board.white_piece)) return t;
    return (white_pawns_attacking[k] & board.white_piece[PAWN]) ? PAWN : 0;
}

// The from-squares whose moves can leave the mover's king attacked, for a mover whose king is
// not attacked now: a king's own square, and the lines through the king that hold an enemy
// slider of their kind. Any other move (en passant aside, which empties a second square)
// keeps the king as safe as it was, so the attack test after it would find nothing. A side
// without a king is never in check.
inline Bitboard white_exposing_lines(const Board& board) {
    const Bitboard kings = board.white_piece[KING];
    if (!kings) return 0;
    const int k = lowest_bit(kings);
    const Bitboard* enemy = board.black_piece;
    Bitboard squares = kings;
    if (rook_lines[k] & (enemy[ROOK] | enemy[QUEEN])) squares |= rook_lines[k];
    if (bishop_lines[k] & (enemy[BISHOP] | enemy[QUEEN])) squares |= bishop_lines[k];
    return squares;
}

inline Bitboard black_exposing_lines(const Board& board) {
    const Bitboard kings = board.black_piece[KING];
    if (!kings) return 0;
    const int k = lowest_bit(kings);
    const Bitboard* enemy = board.white_piece;
    Bitboard squares = kings;
    if (rook_lines[k] & (enemy[ROOK] | enemy[QUEEN])) squares |= rook_lines[k];
    if (bishop_lines[k] & (enemy[BISHOP] | enemy[QUEEN])) squares |= bishop_lines[k];
    return squares;
}

// The same for a mover whose king may be attacked now: then every square counts.
inline Bitboard white_exposing_squares(const Board& board) {
    return white_king_attacked(board) ? ~Bitboard{0} : white_exposing_lines(board);
}

inline Bitboard black_exposing_squares(const Board& board) {
    return black_king_attacked(board) ? ~Bitboard{0} : black_exposing_lines(board);
}

// Whether the mover's king needs the attack test after move m, given the mover's exposing squares.
inline bool may_expose_king(Bitboard exposing, Move m) {
    return has_square(exposing, static_cast<int>(move_from(m))) || move_kind(m) == kind_taking_passage;
}

// For the squares a king passes while castling (rank 1 for white, rank 8 for black).
inline uint8_t castling_square_attacked_by_black(int s, const Board& board) {
    using namespace attack_steps;
    const uint8_t* map = board.black_name_from_coord;
    if (uint8_t t = piece_attacker(board, s, map, board.black_piece)) return t;
    if (map[s + 7] == PAWN || map[s + 9] == PAWN) return PAWN;
    return 0;
}

inline uint8_t castling_square_attacked_by_white(int s, const Board& board) {
    using namespace attack_steps;
    const uint8_t* map = board.white_name_from_coord;
    if (uint8_t t = piece_attacker(board, s, map, board.white_piece)) return t;
    if (map[s - 7] == PAWN || map[s - 9] == PAWN) return PAWN;
    return 0;
}

// Check extension: in_check = 1 and new_depth = depth + 1 when the king is attacked,
// otherwise in_check = 0 and new_depth unchanged.
inline void extend_if_white_in_check(const Board& board, uint8_t depth, uint8_t& new_depth, uint8_t& in_check) {
    if (white_king_attacked(board)) {
        in_check = 1;
        new_depth = static_cast<uint8_t>(depth + 1);
    } else {
        in_check = 0;
    }
}

inline void extend_if_black_in_check(const Board& board, uint8_t depth, uint8_t& new_depth, uint8_t& in_check) {
    if (black_king_attacked(board)) {
        in_check = 1;
        new_depth = static_cast<uint8_t>(depth + 1);
    } else {
        in_check = 0;
    }
}
