/*
 * Finds whether a king or a castling square is attacked by looking outward from that square, so
 * the cost does not depend on how many pieces the enemy has. Lines, knights and king go through
 * one shared routine; pawns are tested last by the callers, because their direction depends on the
 * colour. The result is 0 or the type of the first attacker met, so a double check reports one
 * piece. The check extension functions use it only as a yes or no.
 */
#include "board/attacks.h"

#include "board/tables.h"

namespace {

// A rook or queen (straight) or bishop or queen (diagonal) on the nearest occupied square.
inline uint8_t line_attacker(const Board& board, const uint8_t* attacker_map, int s, const Direction* directions,
                             int direction_count, uint8_t slider) {
    for (int d = 0; d < direction_count; ++d) {
        const int b = nearest_on_ray(directions[d], s, board.all_piece);
        // A negative result means the ray reaches the edge without meeting a piece.
        if (b < 0) continue;
        const uint8_t type = attacker_map[b];
        // Any other piece here blocks the ray, so nothing behind it is looked at.
        if (type == slider || type == QUEEN) return type;
    }
    return 0;
}

// Knight and king steps are symmetric: the squares reached from the target are those from which
// such a piece attacks it.
inline uint8_t step_attacker(Bitboard steps, Bitboard attackers, uint8_t type) { return (steps & attackers) ? type : 0; }

// Rook lines, bishop lines, knights and king, in this order.
inline uint8_t piece_attacker(const Board& board, int s, const uint8_t* attacker_map, const Bitboard* attackers,
                              const Direction* straight, int straight_count, const Direction* diagonal,
                              int diagonal_count) {
    if (uint8_t t = line_attacker(board, attacker_map, s, straight, straight_count, ROOK)) return t;
    if (uint8_t t = line_attacker(board, attacker_map, s, diagonal, diagonal_count, BISHOP)) return t;
    if (uint8_t t = step_attacker(knight_moves[s], attackers[KNIGHT], KNIGHT)) return t;
    return step_attacker(king_moves[s], attackers[KING], KING);
}

// From rank 1 the southward rays leave the board at once, so they are omitted; rank 8 omits the
// northward ones.
constexpr Direction rank1_straight[3] = {north, west, east};
constexpr Direction rank1_diagonal[2] = {north_east, north_west};
constexpr Direction rank8_straight[3] = {west, south, east};
constexpr Direction rank8_diagonal[2] = {south_west, south_east};

}  // namespace

uint8_t white_king_attacked(const Board& board) {
    if (!board.white_piece[KING]) return 0;
    const int k = lowest_bit(board.white_piece[KING]);
    const uint8_t* map = board.black_name_from_coord;
    if (uint8_t t = piece_attacker(board, k, map, board.black_piece, rook_directions, 4, bishop_directions, 4)) return t;
    if (k <= 55) {
        // The file tests stop wrap-around: from a1 (0), 0 + 7 is h1, not a diagonal neighbour.
        if (file_of(k) != 0 && map[k + 7] == PAWN) return PAWN;
        if (file_of(k) != 7 && map[k + 9] == PAWN) return PAWN;
    }
    return 0;
}

uint8_t black_king_attacked(const Board& board) {
    if (!board.black_piece[KING]) return 0;
    const int k = lowest_bit(board.black_piece[KING]);
    const uint8_t* map = board.white_name_from_coord;
    if (uint8_t t = piece_attacker(board, k, map, board.white_piece, rook_directions, 4, bishop_directions, 4)) return t;
    if (k >= 14) {
        if (file_of(k) != 7 && map[k - 7] == PAWN) return PAWN;
        if (file_of(k) != 0 && map[k - 9] == PAWN) return PAWN;
    }
    return 0;
}

uint8_t castling_square_attacked_by_black(int s, const Board& board) {
    const uint8_t* map = board.black_name_from_coord;
    if (uint8_t t = piece_attacker(board, s, map, board.black_piece, rank1_straight, 3, rank1_diagonal, 2)) return t;
    // No file test here, so s must lie on files b to g of rank 1; from a1, s + 7 would read h1.
    if (map[s + 7] == PAWN || map[s + 9] == PAWN) return PAWN;
    return 0;
}

uint8_t castling_square_attacked_by_white(int s, const Board& board) {
    const uint8_t* map = board.white_name_from_coord;
    if (uint8_t t = piece_attacker(board, s, map, board.white_piece, rank8_straight, 3, rank8_diagonal, 2)) return t;
    if (map[s - 7] == PAWN || map[s - 9] == PAWN) return PAWN;
    return 0;
}

// new_depth is written only when in check, so the caller must set it beforehand.
void extend_if_white_in_check(const Board& board, uint8_t depth, uint8_t& new_depth, uint8_t& in_check) {
    if (white_king_attacked(board)) {
        in_check = 1;
        new_depth = static_cast<uint8_t>(depth + 1);
    } else {
        in_check = 0;
    }
}

void extend_if_black_in_check(const Board& board, uint8_t depth, uint8_t& new_depth, uint8_t& in_check) {
    if (black_king_attacked(board)) {
        in_check = 1;
        new_depth = static_cast<uint8_t>(depth + 1);
    } else {
        in_check = 0;
    }
}
