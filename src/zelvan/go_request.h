// What one go asks for, as zelvan's go command reads it and its search front and helper threads
// search it.
#pragma once

#include <cstdint>

#include "board/move.h"
#include "search/control.h"
#include "search/time.h"

// What one go asks for.
struct GoRequest {
    SearchLimits limits;                  // depth, clocks and movetime as the go line gave them
    uint64_t node_limit = no_node_limit;  // go nodes
    int mate_moves = 0;                   // go mate: stop at a mate in this many moves or fewer
    bool infinite = false;                // go infinite, or a go without limits
    bool ponder = false;                  // go ponder
    int searchmove_count = 0;             // go searchmoves: only these root moves (0: all)
    Move searchmoves[256];
    int game_ply = 0;                     // plies of the game before this move (its FEN's and moves')
    int halfmove_clock = 0;               // plies since the game's last capture or pawn move
};

// go searchmoves: only the request's moves stay in the root list, in their order there, the
// captures in front; all of them when it lists none.
void keep_searchmoves(const GoRequest& request, MoveList& list);
