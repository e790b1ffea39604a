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

namespace {

ClockPlan exact_plan(const SearchLimits& limits, Colour side, int game_ply) {
    ClockPlan plan{compute_time_budget(limits, side, game_ply), 0.0, no_deadline};
    plan.cutoff = iteration_cutoff_budgets * plan.budget.seconds;
    const int64_t allowance = search_allowance(limits, side);
    if (allowance != no_deadline) plan.deadline = limits.read_at + allowance;
    return plan;
}

// zelvan's rule. The moves a control is planned over: the moves to go, and in sudden death (or
// beyond this many) a horizon of this many.
constexpr int64_t horizon_moves = 50;
// Each answer may cost the GUI the overhead: what the increment does not cover of it is kept on the
// clock for this many of the moves ahead, and only the clock above that reserve is shared out.
constexpr int64_t reserve_moves = 40;
// The moves a sudden-death clock is shared over: fewer as the game goes on, the clock being spent
// over the rest of the game rather than kept for moves that will not come.
constexpr int64_t sudden_death_moves = 40;
constexpr int64_t sudden_death_least_moves = 15;
// Within the reserve a move takes a part of its increment and a small share of the clock, so that
// the clock grows back and no move is instant while seconds remain.
constexpr int64_t below_reserve_part = 4;
constexpr int64_t reserve_share_moves = 200;
// The deadline lets one move take this many optima, and never more than this share (per mille) of
// the clock less the overhead while other moves are still to come; a last move before the control
// may take most of it.
constexpr int64_t most_optima = 5;
constexpr int64_t most_per_mille = 500;
constexpr int64_t last_move_per_mille = 800;
constexpr int64_t least_search_micros = 1000;

ClockPlan zelvan_plan(const SearchLimits& limits, Colour side, int game_ply, int64_t overhead) {
    const uint8_t depth = limits.depth != no_depth_given ? limits.depth : deepest_iteration;
    ClockPlan plan{{depth, no_budget}, 0.0, no_deadline};
    if (limits.infinite) return plan;
    if (limits.movetime > 0) {
        const int64_t left = to_micros(limits.movetime) - overhead;
        plan.deadline = limits.read_at + (left < least_search_micros ? least_search_micros : left);
    }
    const double time = limits.time[side];
    if (time == not_given) return plan;
    const int64_t increment = limits.inc[side] > 0 ? to_micros(limits.inc[side]) : 0;
    int64_t optimum, most;
    if (time <= 0) {
        // An empty clock with an increment is the increment given at the start of the move (the
        // first move of an increment-only game): it is this move's alone.
        const int64_t bank = increment - overhead;
        optimum = bank / 2;
        most = bank / 1000 * last_move_per_mille;
    } else {
        const int64_t clock = to_micros(time);
        const int64_t to_go = limits.movestogo > 0 && limits.movestogo < horizon_moves ? limits.movestogo : horizon_moves;
        const int64_t uncovered = overhead > increment ? overhead - increment : 0;
        const int64_t reserve = uncovered * (to_go - 1 < reserve_moves ? to_go - 1 : reserve_moves);
        int64_t shared_over = to_go;
        if (limits.movestogo <= 0) {
            shared_over = sudden_death_moves - game_ply / 2;
            if (shared_over < sudden_death_least_moves) shared_over = sudden_death_least_moves;
        }
        // This move's increment and its share of the clock above the reserve; below the reserve,
        // less than the increment, so that the clock grows back to it.
        optimum = increment + (clock - overhead - reserve) / shared_over;
        const int64_t least = increment / below_reserve_part + (clock - overhead) / reserve_share_moves;
        if (optimum < least) optimum = least;
        most = (clock - overhead) / 1000 * (to_go == 1 ? last_move_per_mille : most_per_mille);
        if (optimum * most_optima < most) most = optimum * most_optima;
    }
    if (most < least_search_micros) most = least_search_micros;
    if (optimum > most) optimum = most;
    if (optimum < 0) optimum = 0;
    plan.optimum = optimum;
    if (plan.deadline == no_deadline || limits.read_at + most < plan.deadline) plan.deadline = limits.read_at + most;
    return plan;
}

}  // namespace

ClockPlan plan_clock(const SearchLimits& limits, Colour side, int game_ply, int64_t overhead_micros, ClockRule rule) {
    return rule == ClockRule::exact ? exact_plan(limits, side, game_ply) : zelvan_plan(limits, side, game_ply, overhead_micros);
}
