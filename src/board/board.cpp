/*
 * Empties a position record and rebuilds both material sums from the piece bitboards.
 */
#include "board/board.h"

#include "board/bitboard.h"

#include <cstring>

void clear_board(Board& board) { std::memset(&board, 0, sizeof board); }

static uint16_t material_of(const Bitboard pieces[7]) {
    unsigned sum = 0;
    // A queen and two pawns give 1200 + 2 * 100 = 1400.
    for (int type = QUEEN; type >= PAWN; --type)
        sum += piece_value[type] * static_cast<unsigned>(bit_count(pieces[type]));
    return static_cast<uint16_t>(sum);
}

void recount_material(Board& board) {
    for (const Colour colour : colours) board.material[colour] = material_of(board.pieces[colour]);
}
