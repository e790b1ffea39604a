// Boards whose searches the fuzz harness and the random-FEN check run: at most 16 pieces and 8
// pawns of each colour, as in a game, and at most 3 pawns of each colour on the rank before
// promotion. Heavier boards make capture searches that take seconds.
#pragma once

#include "board/board.h"

inline bool searchable(const Board& board) {
    constexpr Bitboard rank_2 = 0x000000000000FF00ULL, rank_7 = 0x00FF000000000000ULL;
    const auto count = [](Bitboard set) { return __builtin_popcountll(set); };
    for (const Colour c : colours) {
        const Bitboard before_promotion = c == WHITE ? rank_7 : rank_2;
        if (count(board.occupancy[c]) > 16 || count(board.pieces[c][PAWN]) > 8 ||
            count(board.pieces[c][PAWN] & before_promotion) > 3)
            return false;
    }
    return true;
}
