// perft N: the legal move paths of N plies from the board, counted for each root move and in all.
#pragma once

#include "board/board.h"

void perft_command(Board& board, const char* line);
