// Iterative deepening and the root move loops.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "search/state.h"
#include "search/time.h"

// Sets up a search of the board with the limits of a go line: the table's age, the per-iteration
// time limit and the deadline (the allowance after the time the line was read), the stop flags,
// the material sums, the key and the keys of the line. Returns the depth limit and the budget.
TimeBudget begin_search(SearchState& state, Board& board, const SearchLimits& limits);

// Runs one search of the board with the limits of a go line and prints its bestmove line.
void iterative_deepening(SearchState& state, Board& board, const SearchLimits& limits);
