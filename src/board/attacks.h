// Attack tests, looking outward from the attacked square. Each returns 0 when the square is
// not attacked, otherwise the type of the first attacker found (rook lines, bishop lines,
// knights, king, pawns). A side without a king is never in check. They run after every move of
// the search, so they are defined here, to be inlined where they are used.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/colour.h"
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
    const Bitboard occupied = board.occupied;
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

// The attack test on Us's king: 0, or the type of the first attacker found. Always inlined: the
// 32-bit build's link-time inliner otherwise leaves it a call in the search's node (0.4 % more
// instructions in its bench).
template <Colour Us>
[[gnu::always_inline]] inline uint8_t king_attacked(const Board& board) {
    using namespace attack_steps;
    constexpr Colour Them = opponent(Us);
    const Bitboard kings = board.pieces[Us][KING];
    if (!kings) return 0;
    const int k = lowest_bit(kings);
    const Bitboard* enemy = board.pieces[Them];
    if (uint8_t t = piece_attacker(board, k, board.type_on[Them], enemy)) return t;
    return (Side<Us>::pawns_attacking_king[k] & enemy[PAWN]) ? PAWN : 0;
}

// The from-squares whose moves can leave the mover's king attacked, for a mover whose king is
// not attacked now: a king's own square, and the lines through the king that hold an enemy
// slider of their kind. Any other move (en passant aside, which empties a second square)
// keeps the king as safe as it was, so the attack test after it would find nothing. A side
// without a king is never in check.
template <Colour Us>
inline Bitboard exposing_lines(const Board& board) {
    const Bitboard kings = board.pieces[Us][KING];
    if (!kings) return 0;
    const int k = lowest_bit(kings);
    const Bitboard* enemy = board.pieces[opponent(Us)];
    Bitboard squares = kings;
    if (rook_lines[k] & (enemy[ROOK] | enemy[QUEEN])) squares |= rook_lines[k];
    if (bishop_lines[k] & (enemy[BISHOP] | enemy[QUEEN])) squares |= bishop_lines[k];
    return squares;
}

// Whether the mover's king needs the attack test after move m, given the mover's exposing squares.
inline bool may_expose_king(Bitboard exposing, Move m) {
    return has_square(exposing, static_cast<int>(move_from(m))) || move_kind(m) == kind_en_passant;
}

// Whether colour By attacks square s of the other side's home rank, for the squares a king
// passes while castling: 0, or the type of the first attacker found. The pawns are looked up
// in the type map, on the two squares one step behind s as seen from By.
template <Colour By>
inline uint8_t castling_square_attacked_by(int s, const Board& board) {
    using namespace attack_steps;
    constexpr int forward = Side<By>::forward;
    const uint8_t* map = board.type_on[By];
    if (uint8_t t = piece_attacker(board, s, map, board.pieces[By])) return t;
    if (map[s - forward + 1] == PAWN || map[s - forward - 1] == PAWN) return PAWN;
    return 0;
}
