// Boards whose searches the fuzz harness and the random-FEN check run: at most 16 pieces and 8
// pawns of each colour, as in a game, and at most 3 pawns of each colour on the rank before
// promotion. Heavier boards make capture searches that take seconds.
#pragma once

#include "board/board.h"

inline bool searchable(const Board& board) {
    constexpr Bitboard rank_2 = 0x000000000000FF00ULL, rank_7 = 0x00FF000000000000ULL;
    const auto count = [](Bitboard set) { return __builtin_popcountll(set); };
    return count(board.all_white_piece) <= 16 && count(board.all_black_piece) <= 16 &&
           count(board.white_piece[PAWN]) <= 8 && count(board.black_piece[PAWN]) <= 8 &&
           count(board.white_piece[PAWN] & rank_7) <= 3 && count(board.black_piece[PAWN] & rank_2) <= 3;
}
