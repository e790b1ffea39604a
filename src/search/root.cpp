// The root of the search: iterative deepening from depth 1, each iteration one loop over the
// root moves in the order the previous iteration's scores gave them, with the reports a GUI
// reads (currmove, the per-move line, the iteration's line, bestmove) and the self-checks of
// the board and the key around them.
#include "search/root.h"

#include "board/attacks.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "diag/check_board.h"
#include "diag/self_checks.h"
#include "hash/game_history.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/report.h"
#include "search/score.h"

namespace {

// What one iteration of the root loop found.
struct RootIteration {
    int32_t score;       // the iteration's score (white's view)
    bool legal_found;    // the root had a legal move
    bool counted;        // a root move's search ended before the stop: the score and best line are real
    int first_legal;     // list index of the first legal root move
};

constexpr int32_t illegal_root_key = 1000000;

// The start of every iteration: killers cleared, captures sorted by key (the previous
// iteration's scores), the stored best move first, a snapshot for the board check.
void prepare_root_loop(SearchState& state, Board& board, MoveList& list, Board& snapshot) {
    clear_killers(state.killers);
    sort_captures(list);
    stored_move_to_front(hash_table, list, board.key);
    snapshot = board;
}

// One iteration of depth d over the root list. A root move whose search returns with the stop
// flag set was cut off, and its score means nothing: it changes neither the best score, nor the
// best move, nor the best line. When no move counted, the best line is left as the previous
// iteration's and nothing is stored.
template <Colour Us>
RootIteration search_root_iteration(SearchState& state, Board& board, MoveList& list, int d) {
    using Score = ScoreSide<Us>;
    constexpr Colour Them = opponent(Us);
    RootIteration result{0, false, false, 0};
    bool& legal_found = result.legal_found;
    int32_t best = Score::worst;
    bool improved = false;
    int best_index = 0, move_number = 1;
    PvLine best_root_line{};  // the best line as it stood when the best root move was found
    Board snapshot{};
    prepare_root_loop(state, board, list, snapshot);
    const PvLine previous_line = state.carried.lines.best;
    const uint64_t root_key = board.key;
    MoveUndo undo;
    for (int i = 0; i < list.count; ++i) {
        // Make the move; an illegal one sorts last in the next iteration.
        make_move<Us>(board, list.moves[i], undo);
        if (king_attacked<Us>(board)) {
            unmake_move<Us>(board, list.moves[i], undo);
            list.sort_keys[i] = -Score::sign * illegal_root_key;
            continue;
        }
        ++state.root_moves_searched;
        if (!legal_found) result.first_legal = i;
        legal_found = true;
        report_currmove(list.moves[i], move_number, d);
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

        // The reply: the first move with the window open beyond the best, the others with a null
        // window first and again with the open one when they beat the best.
        int32_t s;
        if (i == 0) {
            s = reply(Score::beyond(best), true);
        } else {
            s = reply(Score::past(best), false);
            if (Score::better(s, best)) s = reply(Score::beyond(best), true);
        }
        unmake_move<Us>(board, list.moves[i], undo);
        board.key = root_key;
        list.sort_keys[i] = s;

        // A new best move, and the per-move report.
        if (state.control.stop) continue;  // cut off: the score is not the move's
        result.counted = true;
        if (Score::better(s, best)) {
            best = s;
            best_index = i;
            state.carried.best_from = static_cast<uint8_t>(move_from(list.moves[i]));
            state.carried.best_to = static_cast<uint8_t>(move_to(list.moves[i]));
            improved = true;
            save_best_line(state.carried.lines, best_root_line);
            check_root_score(s, best_root_line.score, Us);
        }
        ++move_number;
        report_line(state.carried.report, Us, best_root_line, state.root_moves_searched, d, best);
    }

    // The board check, then mate or stalemate, an iteration cut off before any move counted, or
    // the best move into the table.
    check_board(snapshot, board);
    if (!legal_found) {
        result.score = king_attacked<Us>(board) ? -Score::sign * mate_score : 0;
        record_line(state.carried.lines, result.score, 0);
        result.counted = true;
        return result;
    }
    if (!result.counted) {
        restore_best_line(state.carried.lines, previous_line);
        return result;
    }
    if (improved) restore_best_line(state.carried.lines, best_root_line);
    store_hash_entry(hash_table, root_key, list.moves[best_index], best, bound_not_raised, d);
    result.score = best;
    return result;
}

}  // namespace

TimeBudget begin_search(SearchState& state, Board& board, const SearchLimits& limits) {
    new_search(hash_table);
    const TimeBudget budget = compute_time_budget(limits, board.side_to_move, game_history.game_key_count);
    state.control.time_limit = iteration_cutoff_budgets * budget.seconds;
    const int64_t allowance = search_allowance(limits, board.side_to_move);
    state.control.deadline = allowance == no_deadline ? no_deadline : limits.read_at + allowance;
    state.control.stop_at_input_end = limits.infinite && limits.depth == no_depth_given;
    recount_material(board);
    compute_hash_key(zobrist, board);
    for (int p = 0; p <= max_ply; ++p) state.path_keys[p] = static_cast<uint64_t>(p);
    state.path_keys[0] = board.key;
    state.control.poll_count = 0;
    state.control.stop = false;
    return budget;
}

void iterative_deepening(SearchState& state, Board& board, const SearchLimits& limits) {
    // Set-up: the test log, the budget, the board's sums and the root moves.
    open_test_log();
    const TimeBudget budget = begin_search(state, board, limits);
    const RootSnapshot root = remember_root(board);
    MoveList root_list;
    generate_all_moves(root_list, board);

    // The iterations, until the depth limit, a mate, the stop, the deadline or the budget.
    const Colour side = board.side_to_move;
    bool mate_found = false, root_without_moves = false, any_counted = false;
    int first_legal = 0;
    for (int d = 1; d <= budget.max_depth; ++d) {
        if (mate_found || d > deepest_iteration || state.control.stop) break;
        // The deadline is looked at between iterations too: the iterations of an easy position
        // can end before the search has counted enough nodes to look at it.
        if (d > 1 && deadline_passed(state.control)) break;
        state.root_moves_searched = 0;
        state.control.nodes = 0;
        read_clock(state.control.clock);
        state.control.clock.start = state.control.clock.now;
        const RootIteration iteration = with_colour(
            side, [&](auto us) { return search_root_iteration<us()>(state, board, root_list, d); });
        if (d == 1) first_legal = iteration.first_legal;
        root_without_moves = !iteration.legal_found;
        check_iteration(root, board);
        read_clock(state.control.clock);
        const double seconds = elapsed_seconds(state.control.clock);
        // An iteration stopped before its first root move was searched to the end has nothing to tell.
        if (!iteration.counted) break;
        any_counted = true;
        report_iteration(state.carried.lines, side, d, iteration.score,
                         state.root_moves_searched + state.control.nodes, seconds);
        mate_found = shown_as_mate(iteration.score, side);
        if (budget.seconds != no_budget && seconds > budget.seconds && d >= 4) break;
    }

    // The move played, bestmove and the last checks.
    // Stopped within the first root move of the first iteration: the best line is still the last
    // search's, perhaps of another position, so the move played is the first legal one.
    if (!any_counted && !root_without_moves && budget.max_depth > 0) {
        const Move move = root_list.moves[first_legal];
        state.carried.lines.best.moves[0] = move;
        state.carried.lines.best.length = 1;
        state.carried.best_from = static_cast<uint8_t>(move_from(move));
        state.carried.best_to = static_cast<uint8_t>(move_to(move));
    }
    check_root_key(root, board);
    report_bestmove(state.carried.lines, root_without_moves);
    check_best_move(state.carried.best_from, state.carried.best_to, state.carried.lines.best.moves[0]);
    close_test_log();
}
