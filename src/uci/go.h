// The go command: its limits, the time budget and the processor-time clock.
#pragma once

#include <cstdint>

#include "board/board.h"

struct GoRecord {
    char line[65536];  // copy of the go line, cut into tokens in place
};

extern GoRecord go_record;

// Processor time of the process in microseconds.
struct SearchClock {
    int64_t start;
    int64_t now;
};

extern SearchClock search_clock;

void read_clock(SearchClock& clock);
// (now - start) in seconds, never less than 0.01.
double elapsed_seconds(const SearchClock& clock);

struct GoLimits {
    uint8_t depth = 255;  // 255: no depth given
    double wtime = -1.0;  // seconds; -1.0: not given
    double btime = -1.0;
    double winc = 0.0;
    double binc = 0.0;
    int32_t movestogo = -1;  // only whether its low byte is 255 matters
    double movetime = -1.0;
    uint8_t infinite = 0;
};

// Reads the limits of a go line (the first token, go itself, is skipped).
GoLimits parse_go_line(char* line);

struct TimeBudget {
    uint8_t max_depth;  // last iteration depth allowed
    double budget;      // seconds; -1.0: none
};

TimeBudget compute_time_budget(const Board& board, uint8_t depth, int32_t movestogo, uint8_t infinite, double wtime,
                               double btime, double winc, double binc, double movetime);

void go_command(GoRecord& record, Board& board, const char* line);
