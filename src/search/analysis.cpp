// zelvan's iterative deepening and root loop. With one line the root loop searches the moves in
// the order, with the windows, that the exact programs' root loop does, so the tree below it, the
// node counts and the scores are theirs; what differs is which lines are printed and when the
// search ends. With k lines the first k moves are searched with the full window and every other
// move against the k-th best score, so that the k best moves get exact scores.
#include "search/analysis.h"

#include "board/attacks.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "diag/check_board.h"
#include "diag/self_checks.h"
#include "hash/game_history.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/analysis_report.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/root.h"
#include "search/score.h"
#include "search/search.h"

namespace {

constexpr int32_t illegal_root_key = 1000000;

struct RootIteration {
    int32_t score;
    bool legal_found;
    bool counted;     // a root move's search ended before the stop
    int first_legal;  // list index of the first legal root move
};

// One root move among the best k of the iteration, with the line it was found with.
struct RankedMove {
    int32_t score;
    Move move;
    PvLine line;
};

struct Ranking {
    RankedMove moves[most_multipv];
    int count;
};

// The running search's totals: the nodes of the iterations before this one, and the ranking.
struct Progress {
    uint64_t earlier_nodes;
    Ranking ranking;   // of the running iteration
    Ranking reported;  // of the last iteration reported
};

// Of the running search; too large for the stack.
Progress running_progress;

int64_t since_go(const AnalysisRun& run) { return wall_time_source() - run.request.limits.read_at; }

// currmove lines and new-best lines come only once the search has run for a while: a GUI shows
// them for a long search, and in a short one they are noise.
bool chatty(const AnalysisRun& run) {
    return !run.settings->silent && since_go(run) >= run.settings->chatter_after_micros;
}

uint64_t nodes_so_far(const SearchState& state) { return state.control.node_base + state.control.nodes; }

InfoFigures figures_now(const SearchState& state, const AnalysisRun& run, int depth) {
    return {depth, nodes_so_far(state), since_go(run), hash_full_per_mille(hash_table)};
}

// Puts a scored move into the ranking (best first for the side Us; a tie goes behind), keeping at most k.
template <Colour Us>
void rank_move(Ranking& ranking, int k, int32_t score, Move move, const PvLine& line) {
    int at = ranking.count;
    while (at > 0 && ScoreSide<Us>::better(score, ranking.moves[at - 1].score)) --at;
    if (at >= k) return;
    const int last = ranking.count < k ? ranking.count : k - 1;
    for (int j = last; j > at; --j) ranking.moves[j] = ranking.moves[j - 1];
    ranking.moves[at] = {score, move, line};
    if (ranking.count < k) ++ranking.count;
}

// The order of a root list for an iteration with several lines: by the last iteration's scores,
// best first for the side Us, equal scores in their old order.
template <Colour Us>
void sort_by_scores(MoveList& list) {
    for (int i = 1; i < list.count; ++i) {
        const Move move = list.moves[i];
        const int32_t key = list.sort_keys[i];
        int j = i;
        for (; j > 0 && ScoreSide<Us>::better(key, list.sort_keys[j - 1]); --j) {
            list.moves[j] = list.moves[j - 1];
            list.sort_keys[j] = list.sort_keys[j - 1];
        }
        list.moves[j] = move;
        list.sort_keys[j] = key;
    }
}

template <Colour Us>
RootIteration root_iteration(SearchState& state, Board& board, MoveList& list, int d, AnalysisRun& run,
                             Progress& progress) {
    using Score = ScoreSide<Us>;
    constexpr Colour Them = opponent(Us);
    const int k = run.settings->multipv;
    RootIteration result{0, false, false, 0};
    Ranking& ranking = progress.ranking;
    ranking.count = 0;
    bool improved = false;
    int move_number = 1;
    Board snapshot{};
    clear_killers(state.killers);
    if (k > 1 && d > 1) {
        sort_by_scores<Us>(list);
    } else {
        // As the exact programs: captures by the last iteration's scores, the stored move first.
        sort_captures(list);
        stored_move_to_front(hash_table, list, board.key);
    }
    snapshot = board;
    const PvLine previous_line = state.carried.lines.best;
    const uint64_t root_key = board.key;
    MoveUndo undo;
    for (int i = 0; i < list.count; ++i) {
        // Input, the clock, the deadline and the node limit are looked at before every root move
        // too: a deep iteration over a full table can spend seconds in nodes that its stored
        // scores and repetitions end before the horizon, where the search itself looks at none.
        if (i > 0) poll_input_and_clock(state.control);
        // Stopped: the moves left would return at once and count for nothing (the search ends).
        if (state.control.stop) break;
        make_move<Us>(board, list.moves[i], undo);
        if (king_attacked<Us>(board)) {
            unmake_move<Us>(board, list.moves[i], undo);
            list.sort_keys[i] = -Score::sign * illegal_root_key;
            continue;
        }
        ++state.root_moves_searched;
        state.control.node_base = progress.earlier_nodes + state.root_moves_searched;
        if (!result.legal_found) result.first_legal = i;
        result.legal_found = true;
        if (chatty(run)) report_analysis_currmove(*run.settings, d, list.moves[i], move_number);
        state.carried.lines.current.moves[0] = list.moves[i];
        update_hash_key<Us>(zobrist, list.moves[i], board, undo);
        state.path_keys[1] = board.key;
        const bool child_in_check = king_attacked<Them>(board) != 0;
        const int child_limit = child_limit_of(d, child_in_check);
        const uint32_t kind = move_kind(list.moves[i]);
        const auto reply = [&](Window w, bool pv) {
            return search<Them>(state, board, w,
                                Node{child_limit, 1, kind, uint8_t(flag_if(pv, pv_node) | flag_if(child_in_check, in_check))});
        };

        // The bound a move must beat to enter the ranking: the k-th best score, or none while
        // fewer than k moves are ranked. With one line that is the best score, and the first
        // move of the list is searched with the open window.
        const bool ranked_full = ranking.count >= k;
        const int32_t bound = ranked_full ? ranking.moves[k - 1].score : Score::worst;
        const bool open = k == 1 ? i == 0 : !ranked_full;
        int32_t s;
        if (open) {
            s = reply(Score::beyond(bound), true);
        } else {
            s = reply(Score::past(bound), false);
            if (Score::better(s, bound)) s = reply(Score::beyond(bound), true);
        }
        unmake_move<Us>(board, list.moves[i], undo);
        board.key = root_key;
        list.sort_keys[i] = s;

        if (state.control.stop) continue;  // cut off: the score is not the move's
        result.counted = true;
        if (!ranked_full || Score::better(s, bound)) {
            const bool new_best = ranking.count == 0 || Score::better(s, ranking.moves[0].score);
            rank_move<Us>(ranking, k, s, list.moves[i], state.carried.lines.best);
            if (new_best) {
                state.carried.best_from = static_cast<uint8_t>(move_from(list.moves[i]));
                state.carried.best_to = static_cast<uint8_t>(move_to(list.moves[i]));
                improved = true;
                if (k == 1) check_root_score(s, ranking.moves[0].line.score, Us);
                if (k == 1 && move_number > 1 && chatty(run))
                    report_analysis_line(*run.settings, figures_now(state, run, d), 1, s, Us, ranking.moves[0].line);
            }
        }
        ++move_number;
    }

    check_board(snapshot, board);
    if (!result.legal_found) {
        result.score = king_attacked<Us>(board) ? -Score::sign * mate_score : 0;
        record_line(state.carried.lines, result.score, 0);
        result.counted = true;
        return result;
    }
    if (!result.counted) {
        restore_best_line(state.carried.lines, previous_line);
        return result;
    }
    if (improved) restore_best_line(state.carried.lines, ranking.moves[0].line);
    store_hash_entry(hash_table, root_key, ranking.moves[0].move, ranking.moves[0].score, bound_not_raised, d);
    result.score = ranking.moves[0].score;
    return result;
}

// The root list, less the moves that searchmoves leaves out (the captures stay in front).
void restrict_root_moves(MoveList& list, const AnalysisRequest& request) {
    if (request.searchmove_count == 0) return;
    int kept = 0, kept_captures = 0;
    for (int i = 0; i < list.count; ++i) {
        bool listed = false;
        for (int j = 0; j < request.searchmove_count; ++j) listed = listed || request.searchmoves[j] == list.moves[i];
        if (!listed) continue;
        if (i < list.capture_count) ++kept_captures;
        list.moves[kept] = list.moves[i];
        list.sort_keys[kept] = list.sort_keys[i];
        ++kept;
    }
    list.count = static_cast<uint8_t>(kept);
    list.capture_count = static_cast<uint8_t>(kept_captures);
}

// Move Overhead: the deadline comes nearer by it (never nearer than a millisecond after go), and
// so does the budget of a clock search. A movetime's budget has it taken off before the budget
// is made (apply_clock), so it is not taken off twice.
void take_overhead(SearchState& state, AnalysisRun& run, int64_t from, bool from_budget) {
    const int64_t overhead = int64_t{run.settings->move_overhead_ms} * 1000;
    if (state.control.deadline != no_deadline) {
        const int64_t earliest = from + 1000;
        state.control.deadline = state.control.deadline - overhead < earliest ? earliest : state.control.deadline - overhead;
    }
    if (from_budget && run.budget.seconds != no_budget) {
        const double seconds = run.budget.seconds - static_cast<double>(overhead) / 1e6;
        run.budget.seconds = seconds < 0.001 ? 0.001 : seconds;
        state.control.time_limit = iteration_cutoff_budgets * run.budget.seconds;
    }
}

// The limits the clock of the request gives from `from` on: depth limit, budget and deadline.
void apply_clock(SearchState& state, AnalysisRun& run, int64_t from) {
    SearchLimits limits = run.request.limits;
    limits.read_at = from;
    if (run.request.infinite || run.pondering) limits.infinite = true;
    // A movetime is the time the move may take as the GUI counts it: its budget is the one of the
    // movetime less the overhead (at least a millisecond), as a movetime of that length gives it.
    SearchLimits budget_limits = limits;
    const bool movetime_given = limits.movetime > 0;
    if (movetime_given) {
        const double left = limits.movetime - run.settings->move_overhead_ms / 1000.0;
        budget_limits.movetime = left < 0.001 ? 0.001 : left;
    }
    run.budget = compute_time_budget(budget_limits, run.side, game_history.game_key_count);
    if (run.budget.max_depth < 1) run.budget.max_depth = 1;  // every go searches at least one ply
    state.control.time_limit = iteration_cutoff_budgets * run.budget.seconds;
    const int64_t allowance = search_allowance(limits, run.side);
    state.control.deadline = allowance == no_deadline ? no_deadline : from + allowance;
    take_overhead(state, run, from, !movetime_given);
}

bool mate_limit_reached(const AnalysisRun& run, int32_t score) {
    if (!shown_as_mate(score, run.side)) return false;
    if (run.request.mate_moves <= 0) return true;  // as the exact programs: a mate ends the deepening
    const int moves = mate_in_moves(score, run.side);
    return moves > 0 && moves <= run.request.mate_moves;
}

void report_ranking(const SearchState& state, const AnalysisRun& run, const Ranking& ranking, int depth,
                    int32_t score) {
    if (run.settings->silent) return;
    const InfoFigures figures = figures_now(state, run, depth);
    if (ranking.count <= 1) {
        report_analysis_line(*run.settings, figures, 1, score, run.side, state.carried.lines.best);
        return;
    }
    for (int i = 0; i < ranking.count; ++i)
        report_analysis_line(*run.settings, figures, i + 1, ranking.moves[i].score, run.side, ranking.moves[i].line);
}

}  // namespace

void apply_ponderhit(SearchState& state, AnalysisRun& run) {
    if (!run.pondering) return;
    run.pondering = false;
    run.wait_for_stop = run.request.infinite;
    apply_clock(state, run, wall_time_source());
    // The iteration's processor time counts from here, as the budget does.
    read_clock(state.control.clock);
    state.control.clock.start = state.control.clock.now;
}

void analyse(SearchState& state, Board& board, AnalysisRun& run) {
    const AnalysisRequest& request = run.request;
    run.side = board.side_to_move;
    run.pondering = request.ponder;
    run.wait_for_stop = request.infinite || request.ponder;
    run.iteration_nodes = 0;
    SearchLimits limits = request.limits;
    limits.infinite = true;  // begin_search's own clock is replaced below
    begin_search(state, board, limits);
    // A search that nothing but the GUI ends (infinite, pondering, or without a depth or a clock)
    // ends when the GUI is gone.
    state.control.stop_at_input_end =
        request.ponder || request.infinite || (request.limits.infinite && request.limits.depth == no_depth_given);
    apply_clock(state, run, request.limits.read_at);
    state.control.node_limit = request.node_limit;
    state.control.node_base = 0;
    state.control.nodes = 0;
    if (request.node_limit != no_node_limit) {
        // The first check where the limit falls when it is small.
        const uint64_t first = request.node_limit < deadline_check_mask + 1 ? request.node_limit : deadline_check_mask + 1;
        state.control.deadline_count = 0u - static_cast<uint32_t>(first);
    }
    const RootSnapshot root = remember_root(board);
    Progress& progress = running_progress;
    MoveList root_list;
    generate_all_moves(root_list, board);
    restrict_root_moves(root_list, request);

    progress.earlier_nodes = 0;
    progress.ranking.count = 0;
    bool mate_found = false, root_without_moves = false, any_counted = false;
    int first_legal = 0, reported_depth = 0;
    int32_t reported_score = 0;
    for (int d = 1; d <= run.budget.max_depth; ++d) {
        if (mate_found || d > deepest_iteration || state.control.stop) break;
        if (d > 1 && limit_passed(state.control)) break;
        state.root_moves_searched = 0;
        state.control.nodes = 0;
        state.control.node_base = progress.earlier_nodes;
        read_clock(state.control.clock);
        state.control.clock.start = state.control.clock.now;
        const RootIteration iteration =
            with_colour(run.side, [&](auto us) { return root_iteration<us()>(state, board, root_list, d, run, progress); });
        if (d == 1) first_legal = iteration.first_legal;
        root_without_moves = !iteration.legal_found;
        check_iteration(root, board);
        read_clock(state.control.clock);
        const double seconds = elapsed_seconds(state.control.clock);
        const uint64_t iteration_total = state.root_moves_searched + state.control.nodes;
        progress.earlier_nodes += iteration_total;
        state.control.node_base = progress.earlier_nodes;
        state.control.nodes = 0;
        if (!iteration.counted) break;
        any_counted = true;
        run.iteration_nodes += iteration_total;
        report_ranking(state, run, progress.ranking, d, iteration.score);
        progress.reported = progress.ranking;
        reported_depth = d;
        reported_score = iteration.score;
        mate_found = mate_limit_reached(run, iteration.score);
        if (run.budget.seconds != no_budget && !run.pondering && seconds > run.budget.seconds && d >= 4) break;
    }

    if (!any_counted && !root_without_moves) {
        const Move move = root_list.moves[first_legal];
        state.carried.lines.best.moves[0] = move;
        state.carried.lines.best.length = 1;
        state.carried.best_from = static_cast<uint8_t>(move_from(move));
        state.carried.best_to = static_cast<uint8_t>(move_to(move));
    }
    // A search cut off within an iteration tells its final count with the line it has.
    const uint64_t reported = run.iteration_nodes;
    if (progress.earlier_nodes != reported || !any_counted) {
        if (any_counted) {
            report_ranking(state, run, progress.reported, reported_depth, reported_score);
        } else if (!root_without_moves) {
            report_unscored_line(*run.settings, figures_now(state, run, 1), state.carried.lines.best.moves[0]);
        }
    }

    // An infinite or pondering search answers only stop (or ponderhit), whatever it has found.
    while (run.wait_for_stop && !state.control.stop) {
        if (!read_line(state.control.input_line, sizeof state.control.input_line)) break;
        if (state.control.line_reader && state.control.line_reader(state.control.input_line)) state.control.stop = true;
    }
    state.control.node_limit = no_node_limit;
    check_root_key(root, board);
    report_analysis_bestmove(*run.settings, state.carried.lines.best, root_without_moves);
    check_best_move(state.carried.best_from, state.carried.best_to, state.carried.lines.best.moves[0]);
}
