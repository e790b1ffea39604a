#include "search/time.h"

#include <cmath>

MicrosecondSource processor_time_source = processor_time_micros;
MicrosecondSource wall_time_source = wall_time_micros;

void read_clock(SearchClock& clock) { clock.now = processor_time_source(); }

double elapsed_seconds(const SearchClock& clock) {
    volatile double quotient = static_cast<double>(clock.now - clock.start) / 1000000.0;  // rounded alike on x87
    const double seconds = quotient;
    return seconds < 0.01 ? 0.01 : seconds;
}

namespace {

// The clock time and increment of one side, in seconds.
struct SideClock {
    double time;
    double inc;
};

SideClock clock_of(const SearchLimits& limits, Colour side) { return {limits.time[side], limits.inc[side]}; }

// Seconds as read from a go line (milliseconds / 1000) back to whole microseconds.
int64_t to_micros(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1000000.0)); }

// allowed less the margin, which takes at most the given quarters of it.
int64_t less_margin(int64_t allowed, int64_t margin, int quarters) {
    const int64_t most = allowed / 4 * quarters;
    return allowed - (margin < most ? margin : most);
}

}  // namespace

TimeBudget compute_time_budget(const SearchLimits& limits, Colour side, int game_ply) {
    if (limits.depth != no_depth_given) return {limits.depth, no_budget};
    if (limits.infinite) return {deepest_iteration, no_budget};
    if (limits.movetime != not_given) return {deepest_iteration, limits.movetime / 3};
    bool clock_given = false;
    for (const Colour c : colours) clock_given = clock_given || limits.time[c] != not_given;
    if ((limits.movestogo & 0xff) == 255 && !clock_given) return {0, no_budget};
    const SideClock own = clock_of(limits, side);
    int moves_left = 80 - game_ply / 2;  // moves still to play, at least 20
    if (moves_left < 20) moves_left = 20;
    return {deepest_iteration, (own.inc + own.time / moves_left) / 3};
}

int64_t search_allowance(const SearchLimits& limits, Colour side) {
    if (limits.infinite) return no_deadline;
    int64_t allowance = no_deadline;
    if (limits.movetime > 0) allowance = less_margin(to_micros(limits.movetime), movetime_margin_micros, 1);
    const SideClock own = clock_of(limits, side);
    if (own.time > 0) {
        const int64_t left = to_micros(own.time);
        int64_t clock_allowance = less_margin(left, clock_margin_micros, 3);
        const int64_t share = left / 2 + (own.inc > 0 ? to_micros(own.inc) : 0);
        if (share < clock_allowance) clock_allowance = share;
        if (clock_allowance < allowance) allowance = clock_allowance;
    } else if (own.time != not_given && own.inc > 0) {
        // An empty clock with an increment, as on the first move of an increment-only game: the
        // move must be made within the increment, or the game is lost on time.
        const int64_t increment_allowance = less_margin(to_micros(own.inc), increment_margin_micros, 3);
        if (increment_allowance < allowance) allowance = increment_allowance;
    }
    return allowance;
}

ClockPlan plan_clock(const SearchLimits& limits, Colour side, int game_ply, int64_t overhead_micros) {
    const bool overhead = overhead_micros > 0;
    const double overhead_seconds = static_cast<double>(overhead_micros) / 1e6;
    const bool movetime_given = limits.movetime > 0;
    SearchLimits budget_limits = limits;
    if (overhead && movetime_given) {
        const double left = limits.movetime - overhead_seconds;
        budget_limits.movetime = left < 0.001 ? 0.001 : left;
    }
    ClockPlan plan{compute_time_budget(budget_limits, side, game_ply), 0.0, no_deadline};
    if (overhead && !movetime_given && plan.budget.seconds != no_budget) {
        const double left = plan.budget.seconds - overhead_seconds;
        plan.budget.seconds = left < 0.001 ? 0.001 : left;
    }
    plan.cutoff = iteration_cutoff_budgets * plan.budget.seconds;
    const int64_t allowance = search_allowance(limits, side);
    if (allowance == no_deadline) return plan;
    plan.deadline = limits.read_at + allowance;
    if (overhead) {
        const int64_t earliest = limits.read_at + 1000;
        plan.deadline = plan.deadline - overhead_micros < earliest ? earliest : plan.deadline - overhead_micros;
    }
    return plan;
}
