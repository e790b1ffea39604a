// perft N and go perft N: the legal move paths of N plies from the board, counted for each root
// move and in all.
#pragma once

#include "board/board.h"

// The arguments are the line's words after perft: the depth, 1..7.
void perft_command(Board& board, const char* arguments, bool chess960);
