// zelvan's go command: the go line read into a request, the search run through zelvan's front,
// and what the lines read during it do.
#pragma once

#include "board/board.h"
#include "zelvan/search_front.h"
#include "zelvan/settings.h"

// Reads a go line into the request; what it cannot read is said in an info string and left out.
// Without a clock for the side to move, a movetime or a depth the search is infinite, and without
// any limit at all it waits for stop as go infinite does.
void read_go_line(Board& board, const char* line, GoRequest& request, bool chess960);

// Searches the board with the limits of the go line (read now) and prints bestmove.
void go_command(ZelvanSettings& settings, Board& board, const char* line);

// The search of a go request with nothing printed; the node total of its counted iterations. The
// lines that arrive meanwhile are dropped, or with `leaves_input` left unread for after it.
uint64_t silent_search(Board& board, const GoRequest& request, bool leaves_input = false);
