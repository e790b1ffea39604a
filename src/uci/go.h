// The go command: reading its limits and starting the search.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/state.h"
#include "search/time.h"
#include "session/session.h"

// Reads the limits of a go line (the first token, go itself, is skipped); read_at is left 0.
SearchLimits parse_go_line(const char* line);

// A line read while the search runs: "stop" ends the search, "quit" releases the table and ends
// the process with status 1 (no bestmove), "isready" is answered at once, and every other line is
// kept for the command loop to run after bestmove.
bool line_during_search(const char* line);

// The exact programs' search of the board with the limits (read at limits.read_at): its reports
// and bestmove, or silent nothing. Returns the sum of its iterations' node totals.
uint64_t exact_search(SearchState& state, Board& board, const SearchLimits& limits, bool silent = false);

// Searches the session's board with the limits of the go line and prints bestmove.
void go_command(Session& searched, const char* line);

// The same search with nothing printed: the sum of its iterations' node totals, which the
// iteration lines would have shown (the bench signature adds them up).
uint64_t silent_go_command(Session& searched, const char* line);
