// Making and taking back a move on the board. The key is not touched: callers update it
// incrementally after the make and put the saved key back after the unmake.
#pragma once

#include "board/board.h"
#include "board/move.h"

// The en passant and castling fields as they were before the move.
struct MoveUndo {
    uint8_t taking_passage_yes;
    uint8_t taking_passage_x;
    uint8_t taking_passage_y;
    uint8_t castling_Q;
    uint8_t castling_K;
    uint8_t castling_q;
    uint8_t castling_k;
};

void make_move_white(Board& board, const uint8_t& index, MoveUndo& undo, const Move* moves);
void make_move_black(Board& board, const uint8_t& index, MoveUndo& undo, const Move* moves);
void unmake_move_white(Board& board, const uint8_t& index, const MoveUndo& undo, const Move* moves);
void unmake_move_black(Board& board, const uint8_t& index, const MoveUndo& undo, const Move* moves);
