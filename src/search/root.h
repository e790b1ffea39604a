// Iterative deepening and the root move loops.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "uci/go.h"

struct RootStats {
    uint64_t root_nodes;  // legal root moves searched in the current iteration
    uint8_t best_from;    // squares of the root move that last improved the best score
    uint8_t best_to;
};

extern RootStats root_stats;

// Runs one search of the board with the limits of a go command and prints its bestmove line.
void Test_Deepening(GoRecord& record, Board& board, uint8_t depth, int32_t movestogo, uint8_t infinite, double wtime,
                    double btime, double winc, double binc, double movetime);

// One iteration of depth d over the root list; the result is the iteration's score (white's view).
// legal_found tells whether the root had a legal move.
int32_t root_moves_white(RootStats& stats, Board& board, MoveList& list, uint8_t d, bool& legal_found);
int32_t root_moves_black(RootStats& stats, Board& board, MoveList& list, uint8_t d, bool& legal_found);
