#include "zelvan/search_front.h"

#include "hash/game_history.h"
#include "hash/hash_table.h"
#include "io/line_input.h"
#include "search/score.h"
#include "zelvan/helpers.h"
#include "zelvan/reports.h"
#include "zelvan/strength.h"
#include "zelvan/wdl.h"

namespace {

int64_t since_go(const ZelvanFront& front) { return wall_time_source() - front.request.limits.read_at; }

// currmove lines and new-best lines come only once the search has run for a while: a GUI shows
// them for a long search, and in a short one they are noise.
bool chatty(const ZelvanFront& front) {
    return !front.settings->silent && since_go(front) >= front.settings->chatter_after_micros;
}

// The nodes of every thread: the main thread's own count and what the helpers have told.
uint64_t nodes_now(const SearchState& state) {
    const SearchControl& control = state.control;
    const uint64_t own = control.node_base + control.nodes;
    if (!control.shared) return own;
    // The helpers' part of the shared sum, and the main thread's own count, which never falls below
    // what it has told.
    const uint64_t others = control.shared->nodes.load(std::memory_order_relaxed) - control.published_nodes;
    return others + (own > control.published_nodes ? own : control.published_nodes);
}

InfoFigures figures_now(const SearchState& state, const ZelvanFront& front, int depth) {
    return {depth, nodes_now(state), since_go(front), hash_full_per_mille(hash_table), front.root_material};
}

// A mate ends the deepening, as in the exact programs; with go mate N one within N moves, for
// either side.
bool mate_limit_reached(const ZelvanFront& front, int32_t score) {
    if (!shown_as_mate(score, front.side)) return false;
    if (front.request.mate_moves <= 0) return true;
    const int moves = mate_in_moves(score, front.side);
    return moves <= front.request.mate_moves && moves >= -front.request.mate_moves;
}

// An iteration's lines: with one line the best line, with several each ranked move's own, as
// many as the GUI asked for (a weakened search ranks more).
void report_ranking(const SearchState& state, const ZelvanFront& front, const RootRanking& ranking, int depth,
                    int32_t score) {
    if (front.settings->silent) return;
    const InfoFigures figures = figures_now(state, front, depth);
    const int shown = ranking.count < front.settings->multipv ? ranking.count : front.settings->multipv;
    if (shown <= 1) {
        const PvLine& best = ranking.count > 1 ? ranking.moves[0].line : state.carried.lines.best;
        report_analysis_line(*front.settings, figures, 1, score, front.side, best);
        return;
    }
    for (int i = 0; i < shown; ++i)
        report_analysis_line(*front.settings, figures, i + 1, ranking.moves[i].score, front.side, ranking.moves[i].line);
}

// The clock of the request as a go line read at `from` gives it: a pondering or infinite search
// has none, every go searches at least one ply.
ClockPlan clock_from(const ZelvanFront& front, int64_t from) {
    SearchLimits limits = front.request.limits;
    limits.read_at = from;
    if (front.request.infinite || front.pondering) limits.infinite = true;
    const int64_t overhead = int64_t{front.settings->move_overhead_ms} * 1000;
    ClockPlan plan = plan_clock(limits, front.side, front.request.game_ply, overhead, ClockRule::zelvan);
    if (plan.budget.max_depth < 1) plan.budget.max_depth = 1;
    return plan;
}

// Past this share (per mille) of the optimum after go no new iteration starts. Cutting it when the
// best move has stayed the same for a few iterations, or raising it when the best move has just
// changed or the score has fallen, did not pay in games (each within the noise and below).
constexpr int64_t soft_per_mille = 600;

int64_t soft_limit(int64_t optimum) {
    return optimum == no_deadline ? no_deadline : optimum * soft_per_mille / 1000;
}

}  // namespace

void ZelvanFront::root_move_started(const SearchState&, Move move, int number, int depth) const {
    if (chatty(*this)) report_analysis_currmove(*settings, depth, move, number);
}

void ZelvanFront::root_move_counted(const SearchState& state, Colour us, bool new_best, int number, int depth) const {
    // A new best move after the first is shown at once in a long search with one line.
    if (!new_best || number == 1 || settings->multipv != 1 || !chatty(*this)) return;
    const RankedMove& best = state.ranking.moves[0];
    report_analysis_line(*settings, figures_now(state, *this, depth), 1, best.score, us, best.line);
}

bool ZelvanFront::iteration_done(SearchState& state, Colour, const IterationResult& done) {
    iteration_nodes += done.nodes;
    report_ranking(state, *this, state.ranking, done.depth, done.score);
    reported.count = state.ranking.count;
    for (int i = 0; i < state.ranking.count; ++i) reported.moves[i] = state.ranking.moves[i];
    reported_depth = done.depth;
    reported_score = done.score;
    if (mate_limit_reached(*this, done.score)) return false;
    const int64_t now = wall_time_source();
    const int64_t iteration = now - last_iteration_end;
    last_iteration_end = now;
    if (pondering) return true;
    const int64_t soft = soft_limit(clock.optimum);
    if (soft != no_deadline && now - request.limits.read_at >= soft) return false;
    // An iteration takes a few times the last one: one that would not end before the deadline
    // is not started.
    return clock.deadline == no_deadline || now + 2 * iteration < clock.deadline;
}

void ZelvanFront::answer(SearchState& state, Colour, bool root_without_moves) {
    // The helpers end with the main thread's search, so that the last line counts all their nodes.
    stop_helpers();
    // A search cut off within an iteration tells its final count with the line it has, and so does
    // one of several threads, whose helpers have counted on since the last line.
    if (state.earlier_nodes != iteration_nodes || reported_depth == 0 || state.control.shared) {
        if (reported_depth > 0) {
            report_ranking(state, *this, reported, reported_depth, reported_score);
        } else if (!root_without_moves && !settings->silent) {
            report_unscored_line(*settings, figures_now(state, *this, 1), state.carried.lines.best.moves[0]);
        }
    }
    // An infinite or pondering search answers only stop (or ponderhit), whatever it has found.
    while (wait_for_stop && !state.control.stop) {
        if (!read_line(state.control.input_line, sizeof state.control.input_line)) break;
        if (state.control.line_reader && state.control.line_reader(state.control.input_line)) state.control.stop = true;
    }
    // A weakened search plays a move drawn from the last iteration's ranked lines.
    const PvLine* played = &state.carried.lines.best;
    if (elo < full_strength_elo && reported.count > 1 && !root_without_moves) {
        const int chosen = choose_ranked_move(reported, side, elo, settings->strength.seed, root_key);
        if (chosen > 0) played = &reported.moves[chosen].line;
    }
    report_analysis_bestmove(*settings, *played, root_without_moves);
}

void search_request(SearchState& state, Board& board, ZelvanFront& front) {
    const GoRequest& request = front.request;
    front.side = board.side_to_move;
    front.pondering = request.ponder;
    front.wait_for_stop = request.infinite || request.ponder;
    front.iteration_nodes = 0;
    front.reported.count = 0;
    front.reported_depth = 0;
    front.reported_score = 0;
    front.last_iteration_end = request.limits.read_at;
    front.elo = playing_elo(front.settings->strength);
    const bool weak = front.elo < full_strength_elo;
    front.lines = weak && front.settings->multipv < strength_lines ? strength_lines : front.settings->multipv;
    front.root_key = board.key;
    front.root_material = phase_material(board);
    front.clock = clock_from(front, request.limits.read_at);
    SearchPlan plan;
    plan.clock = front.clock;
    // A search that nothing but the GUI ends (infinite, pondering, or without a depth or a clock)
    // ends when the GUI is gone.
    plan.ends_with_input =
        request.ponder || request.infinite || (request.limits.infinite && request.limits.depth == no_depth_given);
    plan.node_limit = request.node_limit;
    if (weak) {
        const uint64_t budget = strength_node_budget(front.elo);
        if (budget < plan.node_limit) plan.node_limit = budget;
    }
    // Chess960 games and the fifty-move rule: every search keeps the game's half-move clock, and
    // one whose lines can never reach 100 searches the exact programs' tree.
    plan.halfmove_clock = request.halfmove_clock > 1000 ? 1000 : request.halfmove_clock;
    // The table's age counts on once for all threads, before any of them stores.
    new_search(hash_table);
    plan.new_table_age = false;
    // The table is shared before the first helper starts. A weakened search runs on one thread:
    // its budget is small, and its moves stay the same for the same seed.
    const bool chess960 = front.settings->chess960;
    hash_table.shared = front.settings->threads > 1 && !weak;
    const bool threaded = hash_table.shared && start_helpers(board, request, front.lines, plan, chess960);
    if (!threaded) hash_table.shared = false;
    state.control.shared = threaded ? &shared_search() : nullptr;
    state.control.published_nodes = 0;
    if (chess960) iterative_deepening<Chess960Rules>(state, board, plan, front);
    else iterative_deepening<FiftyMoveRules>(state, board, plan, front);
    stop_helpers();  // answer has stopped them already
    state.control.shared = nullptr;
    hash_table.shared = false;
}

void apply_ponderhit(SearchState& state, ZelvanFront& front) {
    if (!front.pondering) return;
    front.pondering = false;
    front.wait_for_stop = front.request.infinite;
    // The plan of the go ponder's clock, made as if the go ponder had been a go: the time pondered
    // counts as searched. A plain go starts no iteration past the soft limit and runs at least to
    // it (the last iteration it starts ends there or later); this search, late by the time
    // pondered, ends by that limit at the latest, so it never takes longer after the ponderhit
    // than the plain go would, and stops at once when the limit has passed.
    const int64_t now = wall_time_source();
    front.clock = clock_from(front, front.request.limits.read_at);
    const int64_t soft = soft_limit(front.clock.optimum);
    if (soft != no_deadline) {
        const int64_t soft_end = front.request.limits.read_at + soft;
        if (front.clock.deadline == no_deadline || soft_end < front.clock.deadline) front.clock.deadline = soft_end;
    }
    if (front.clock.deadline != no_deadline && front.clock.deadline <= now) state.control.stop = true;
    state.control.time_limit = front.clock.cutoff;
    state.control.deadline = front.clock.deadline;
}
