// zelvan's search driver: the same iterative deepening and root search as the exact programs
// (with one principal variation the same tree, node counts and scores), and around it what GUIs
// expect: several lines (MultiPV), a node limit, a mate limit, restricted root moves, pondering,
// no bestmove before stop in an infinite search, and a legal move for every depth.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "search/gui_settings.h"
#include "search/state.h"
#include "search/time.h"

// What one go asks for.
struct AnalysisRequest {
    SearchLimits limits;                  // depth, clocks and movetime as the go line gave them
    uint64_t node_limit = no_node_limit;  // go nodes
    int mate_moves = 0;                   // go mate: stop at a mate in this many moves or fewer
    bool infinite = false;                // go infinite, or a go without limits
    bool ponder = false;                  // go ponder
    int searchmove_count = 0;             // go searchmoves: only these root moves (0: all)
    Move searchmoves[256];
};

// The running search, which the command layer's line reader changes on ponderhit.
struct AnalysisRun {
    AnalysisRequest request;
    const GuiSettings* settings;
    TimeBudget budget;          // depth limit and processor-time budget in force
    bool pondering;             // no clock until ponderhit
    bool wait_for_stop;         // bestmove only after stop (or ponderhit while pondering)
    uint64_t iteration_nodes;   // sum of the finished iterations' node totals (the bench signature's)
    Colour side;
};

// Searches the board and prints the info lines and bestmove (nothing when settings.silent).
// The run is filled in from the request; the command layer may read and change it while the
// search polls its input.
void analyse(SearchState& state, Board& board, AnalysisRun& run);

// ponderhit: the clock of the request applies from now on, and bestmove is due when the search
// ends (at once when it has ended already).
void apply_ponderhit(SearchState& state, AnalysisRun& run);
