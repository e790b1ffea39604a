// Attack tests, looking outward from the attacked square. Each returns 0 when the square is
// not attacked, otherwise the type of the first attacker found (rook lines, bishop lines,
// knights, king, pawns). A side without a king is never in check.
#pragma once

#include "board/board.h"

uint8_t white_king_attacked(const Board& board);
uint8_t black_king_attacked(const Board& board);

// For the squares a king passes while castling (rank 1 for white, rank 8 for black).
uint8_t castling_square_attacked_by_black(int square, const Board& board);
uint8_t castling_square_attacked_by_white(int square, const Board& board);

// Check extension: in_check = 1 and new_depth = depth + 1 when the king is attacked,
// otherwise in_check = 0 and new_depth unchanged.
void extend_if_white_in_check(const Board& board, uint8_t depth, uint8_t& new_depth, uint8_t& in_check);
void extend_if_black_in_check(const Board& board, uint8_t depth, uint8_t& new_depth, uint8_t& in_check);
