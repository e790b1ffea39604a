// Pseudo-legal move generation. The capture generator resets the list and writes captures,
// en passant captures and promotions with their sort keys; the quiet generator appends the
// remaining moves behind them.
#pragma once

#include "board/board.h"
#include "board/move.h"

void generate_captures_white(MoveList& list, const Board& board);
void generate_captures_black(MoveList& list, const Board& board);

void generate_quiet_white(MoveList& list, const Board& board);
void generate_quiet_black(MoveList& list, const Board& board);

// Captures followed by quiet moves for the side to move.
inline void generate_all_moves(MoveList& list, const Board& board) {
    if (board.colour_move == WHITE) {
        generate_captures_white(list, board);
        generate_quiet_white(list, board);
    } else {
        generate_captures_black(list, board);
        generate_quiet_black(list, board);
    }
}
