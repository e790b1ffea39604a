// The go command: reading its limits and starting the search.
#pragma once

#include <cstdint>

#include "search/time.h"
#include "uci/session.h"

// Reads the limits of a go line (the first token, go itself, is skipped); read_at is left 0.
SearchLimits parse_go_line(const char* line);

// A line read while the search runs: "stop" ends the search, "quit" releases the table and ends
// the process with status 1 (no bestmove), "isready" is answered at once, and every other line is
// kept for the command loop to run after bestmove.
bool line_during_search(const char* line);

// Searches the session's board with the limits of the go line and prints bestmove.
void go_command(Session& searched, const char* line);
