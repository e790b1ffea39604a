// The limits of one search and what they give: the time budget, the wall-clock deadline, and the
// two clocks a search is measured by, both read in microseconds as signed 64-bit numbers on both
// builds: the processor time of the process, which the time budget and the per-iteration
// hard limit count, and the monotonic wall clock, which the deadline of a clock or movetime
// search counts (a GUI's clock runs on wall time, also while the engine waits for a processor).
#pragma once

#include <cstdint>

#include "board/board.h"
#include "io/platform.h"

// Processor-time readings of the running iteration.
struct SearchClock {
    int64_t start;
    int64_t now;
};

// Where the readings come from; tests put fakes here to cross large values without waiting.
using MicrosecondSource = int64_t (*)();
extern MicrosecondSource processor_time_source;
extern MicrosecondSource wall_time_source;

// The real sources are the platform's processor_time_micros and wall_time_micros (io/platform.h).

// Sets now to the processor time.
void read_clock(SearchClock& clock);
// (now - start) in seconds, never less than 0.01.
double elapsed_seconds(const SearchClock& clock);

// A wall-clock time that no deadline reaches.
constexpr int64_t no_deadline = INT64_MAX;

// The clock time and the movetime that a go line without them has (and one that says -1000 ms).
constexpr double not_given = -1.0;
// The depth of a go line without one (and of one that says 255).
constexpr uint8_t no_depth_given = 255;
// The movestogo of a go line without one.
constexpr int32_t no_movestogo = -1;

// The limits of a go line, with the values they have when a keyword is absent, and the time it
// was read.
struct SearchLimits {
    uint8_t depth = no_depth_given;
    double time[2] = {not_given, not_given};  // seconds on each side's clock, by colour
    double inc[2] = {0.0, 0.0};               // seconds of increment, by colour
    int32_t movestogo = no_movestogo;         // only whether its low byte is 255 matters
    double movetime = not_given;              // seconds
    bool infinite = false;
    int64_t read_at = 0;  // wall-clock microseconds (wall_time_source) when the go line was read
};

// The deepest iteration of any search.
constexpr uint8_t deepest_iteration = 50;
// The budget of a search without one.
constexpr double no_budget = -1.0;
// An iteration is cut off once it has used this many budgets of processor time.
constexpr int iteration_cutoff_budgets = 30;

struct TimeBudget {
    uint8_t max_depth;  // last iteration depth allowed
    double seconds;     // of processor time, or no_budget
};

// The depth limit and the budget T for the side to move at the game's ply (the moves of the
// position command): an iteration of depth 4 or more that took longer than T ends the deepening,
// and one iteration is cut off at iteration_cutoff_budgets T.
TimeBudget compute_time_budget(const SearchLimits& limits, Colour side, int game_ply);

// Margins kept between a deadline and the time the search may use: for the stop to travel up the
// search, the report lines and bestmove to be written and read, and the process to be scheduled.
// The clock's margin is also the reserve that stays on the clock when every move uses what it
// may: a move then takes the increment, and a machine that stalls the process for less than the
// margin still leaves time on the clock.
constexpr int64_t movetime_margin_micros = 5000;
constexpr int64_t clock_margin_micros = 100000;
// An empty clock (0 or less) with an increment leaves the increment less this margin (at most
// three quarters of the increment): the same reserve as a clock's, for the same stalls. A search
// ends within 2 ms of its deadline on an ordinary machine, so 30 ms of increment still leave
// 7.5 ms to search.
constexpr int64_t increment_margin_micros = clock_margin_micros;

// How long after its go line was read a search must have printed bestmove, in wall-clock
// microseconds, or no_deadline. A movetime M above 0 allows M less its margin (at most a quarter
// of M); a clock time t above 0 for the side to move allows t less its margin (at most three
// quarters of t) and never more than half of t plus the increment, so that later moves keep time
// too; a clock time given as 0 or less with an increment I above 0 allows I less its margin (at
// most three quarters of I). With both, the earlier one counts. An infinite search has none: only
// stop ends it.
int64_t search_allowance(const SearchLimits& limits, Colour side);

// What the clock gives one search: the depth limit and the budget, the processor time after which
// one iteration is cut off, the wall-clock deadline, and the optimum: the wall time after the go
// line past which a new iteration is not worth starting (the front scales it by how settled the
// search is), or no_deadline.
struct ClockPlan {
    TimeBudget budget;
    double cutoff;      // seconds of the running iteration; 0 or less means none
    int64_t deadline;   // wall-clock microseconds, or no_deadline
    int64_t optimum = no_deadline;  // wall-clock microseconds after limits.read_at
};

// The rules a plan is made by: the exact programs' fixed rule, or zelvan's own.
enum class ClockRule { exact, zelvan };

// The plan for the side to move at the game's ply (the plies played before this move) under the
// limits of a go line read at limits.read_at.
//
// The exact rule: the budget of compute_time_budget, iteration_cutoff_budgets of it as the
// cut-off, the search_allowance as the deadline; it has no optimum and knows no overhead.
//
// zelvan's rule, in wall time: Move Overhead (what the GUI loses on every move) comes off the
// clock first; the rest is shared over the moves to go (movestogo, or an estimate from the ply in
// sudden death) with the increment added, which gives the optimum; the deadline lets a move take
// a few times that, but never so much that the moves to go are left less than half their share,
// and never the whole clock. A movetime M searches M less the overhead. A depth limit and the
// clock both apply; an infinite search has neither deadline nor optimum.
ClockPlan plan_clock(const SearchLimits& limits, Colour side, int game_ply, int64_t overhead_micros, ClockRule rule);
