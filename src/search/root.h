// Iterative deepening and the root move loops.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "search/state.h"
#include "search/time.h"

// Runs one search of the board with the limits of a go command and prints its bestmove line.
// deadline: the wall-clock time (search/time.h) by which the search stops, or no_deadline.
void iterative_deepening(SearchState& state, Board& board, const SearchLimits& limits, int64_t deadline = no_deadline);
