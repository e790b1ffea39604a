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

// What one iteration of the root loop found.
struct RootIteration {
    int32_t score;       // the iteration's score (white's view)
    bool legal_found;    // the root had a legal move
    bool counted;        // a root move's search ended before the stop: the score and best line are real
    uint8_t first_legal; // list index of the first legal root move
};

// One iteration of depth d over the root list. A root move whose search returns with the stop
// flag set was cut off, and its score means nothing: it changes neither the best score, nor the
// best move, nor the best line. When no move counted, the best line is left as the previous
// iteration's and nothing is stored.
RootIteration root_moves_white(SearchState& state, Board& board, MoveList& list, uint8_t d);
RootIteration root_moves_black(SearchState& state, Board& board, MoveList& list, uint8_t d);
