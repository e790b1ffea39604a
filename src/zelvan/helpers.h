// zelvan's helper threads (the Threads option): a search of n threads is the main thread's, which
// reads the input, keeps the clock, reports and answers, and n - 1 helpers that search the same
// root with their own board and search state, each deepening on its own and leaving out some
// depths, so that they fill the shared table with the lines the main thread will ask for
// ("lazy" parallel search). They report nothing; their nodes count in the main thread's figures
// and node limit, and they stop when the main thread does.
#pragma once

#include "board/board.h"
#include "search/root.h"
#include "search/shared_search.h"
#include "zelvan/go_request.h"

// Makes ready the helpers of a search of `threads` threads (taken into 1..most_threads()); the
// number of threads a search now runs, fewer when memory for the helpers' states runs out.
int set_search_threads(int threads);

// What the helpers and the main thread share during a search.
SharedSearch& shared_search();

// Starts the helpers on the board, which the main thread is about to search under the plan (its
// depth limit and the game's half-move clock) for the request (its node limit counts all threads
// together), by the rules of Chess960 or of standard chess; false when there are none or none
// could start.
bool start_helpers(const Board& board, const GoRequest& request, int ranked_lines, const SearchPlan& plan, bool chess960);

// Stops the running helpers and waits for their end: their node counts are then all in the
// shared record. Nothing when none run.
void stop_helpers();
