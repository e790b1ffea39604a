// The go command: its limits, the time budget and the processor-time clock.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/clock.h"

struct GoRecord {
    char line[65536];  // copy of the go line, cut into tokens in place
};

extern GoRecord go_record;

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

// Margins kept between a deadline and the time the search may use: for the stop to travel up the
// search, the report lines and bestmove to be written and read, and the process to be scheduled.
// The clock's margin is also the reserve that stays on the clock when every move uses what it
// may: a move then takes the increment, and a machine that stalls the process for less than the
// margin still leaves time on the clock.
constexpr int64_t movetime_margin_micros = 5000;
constexpr int64_t clock_margin_micros = 100000;

// How long after its go line was read a search must have printed bestmove, in wall-clock
// microseconds, or no_deadline. A movetime M above 0 allows M less its margin (at most a quarter
// of M); a clock time t above 0 for the side to move allows t less its margin (at most three
// quarters of t) and never more than half of t plus the increment, so that later moves keep time
// too. With both, the earlier one counts. An infinite search has none: only stop ends it.
int64_t search_allowance(const GoLimits& limits, uint8_t side);

void go_command(GoRecord& record, Board& board, const char* line);
