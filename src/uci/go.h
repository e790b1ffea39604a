// The go command: reading its limits and starting the search.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/time.h"

struct GoRecord {
    char line[65536];  // copy of the go line, cut into tokens in place
};

extern GoRecord go_record;

// Reads the limits of a go line (the first token, go itself, is skipped).
SearchLimits parse_go_line(char* line);

void go_command(GoRecord& record, Board& board, const char* line);
