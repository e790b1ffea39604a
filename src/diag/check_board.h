// Compares a board with the snapshot taken before a root move loop and prints a line for every
// field that differs.
#pragma once

#include "board/board.h"

void check_board(const Board& snapshot, const Board& board);
