// The root of the search: iterative deepening from depth 1, each iteration one loop over the root
// moves, for every program alike. What differs between the programs is said by a front, a record
// given as the template parameter (the way the colour is), which the loops ask:
//
//   int ranked_lines() const            root moves ranked with exact scores (1: one best move)
//   bool searches_depth(int depth) const
//                                       false: the deepening goes past this depth without an
//                                       iteration (zelvan's helper threads leave some out, so
//                                       that they do not all search the main thread's depths)
//   static constexpr bool polls_before_root_moves
//                                       input and clock looked at before every root move too
//   void select_root_moves(MoveList&)   the root moves to search (searchmoves)
//   void root_move_started(const SearchState&, Move, int number, int depth)
//   void root_move_counted(const SearchState&, Colour, bool new_best, int number, int depth)
//   bool iteration_done(SearchState&, Colour, const IterationResult&)
//                                       reports the iteration; false ends the deepening
//   void answer(SearchState&, Colour, bool root_without_moves)
//                                       the search's last report and its bestmove
//
// With one ranked line the root searches its moves in the order and with the windows of the
// exact programs, so the tree below it, its node counts and its scores are theirs whatever the
// front reports.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/board.h"
#include "board/colour.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "board/move.h"
#include "board/rules.h"
#include "diag/check_board.h"
#include "diag/self_checks.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/control.h"
#include "search/fifty_move_rule.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/root_ranking.h"
#include "search/score.h"
#include "search/search.h"
#include "search/state.h"
#include "search/time.h"

// What a search is set up with besides its board: the clock's plan, whether the end of input
// ends it (nothing but the GUI would), a node limit, and the root's half-move clock (which only
// a search under the fifty-move rule reads).
struct SearchPlan {
    ClockPlan clock;
    bool ends_with_input = false;
    uint64_t node_limit = no_node_limit;
    int32_t halfmove_clock = 0;
    bool new_table_age = true;  // false: the caller has counted the table's age on (zelvan, for all its threads)
};

// Sets up a search of the board under the plan: the table's age, the cut-off, the deadline and
// the node limit, the stop flags and counters, the material sums, the key and the keys of the line.
void begin_search(SearchState& state, Board& board, const SearchPlan& plan);

// One iteration's figures as the front reports them.
struct IterationResult {
    int depth;
    int32_t score;   // white's view
    uint64_t nodes;  // the iteration's node total: root moves searched and interior nodes
    double seconds;  // processor time of the iteration (at least 0.01)
};

// What one iteration of the root loop found.
struct RootIteration {
    int32_t score;     // the iteration's score (white's view)
    bool legal_found;  // the root had a legal move
    bool counted;      // a root move's search ended before the stop: the score and best line are real
    int first_legal;   // list index of the first legal root move
};

// The start of an iteration with several ranked lines: the root list by the last iteration's
// scores, best first for the side Us, equal scores in their old order.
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

// An illegal root move's key: it sorts last in the next iteration.
constexpr int32_t illegal_root_key = 1000000;

// One iteration of depth d over the root list. With k ranked lines the first k moves are searched
// with the window open beyond the k-th best score and every other move with a null window against
// it first, again with the open one when it beats it, so that the k best moves get exact scores.
// A root move whose search returns with the stop flag set was cut off, and its score means
// nothing: it changes neither the ranking nor the best line. When no move counted, the best line
// is left as the previous iteration's and nothing is stored.
template <Colour Us, class Rules, class Front>
RootIteration search_root_iteration(SearchState& state, Board& board, MoveList& list, int d, Front& front) {
    using Score = ScoreSide<Us>;
    constexpr Colour Them = opponent(Us);
    const int k = front.ranked_lines();
    RootIteration result{0, false, false, 0};
    RootRanking& ranking = state.ranking;
    ranking.count = 0;
    bool improved = false;
    int move_number = 1;

    // Killers cleared; the captures by the last iteration's scores and the stored best move
    // first, or with several lines the whole list by those scores; a snapshot for the board check.
    clear_killers(state.killers);
    if (k > 1 && d > 1) {
        sort_by_scores<Us>(list);
    } else {
        sort_captures(list);
        stored_move_to_front(hash_table, list, board.key);
    }
    const Board snapshot = board;
    const PvLine previous_line = state.carried.lines.best;
    const uint64_t root_key = board.key;
    MoveUndo undo;
    for (int i = 0; i < list.count; ++i) {
        if constexpr (Front::polls_before_root_moves) {
            // A deep iteration over a full table can spend seconds in nodes that stored scores and
            // repetitions end before the horizon, where the search itself looks at nothing.
            if (i > 0 && !state.control.stop) poll_input_and_clock(state.control);
        }
        // Make the move; an illegal one sorts last in the next iteration.
        make_move<Us, Rules>(board, list.moves[i], undo);
        if (king_attacked<Us>(board)) {
            unmake_move<Us, Rules>(board, list.moves[i], undo);
            list.sort_keys[i] = -Score::sign * illegal_root_key;
            continue;
        }
        if constexpr (Front::polls_before_root_moves) {
            // Stopped: the moves left would return at once and count for nothing; one legal move
            // is enough to tell that the root has one.
            if (state.control.stop) {
                unmake_move<Us, Rules>(board, list.moves[i], undo);
                if (!result.legal_found) result.first_legal = i;
                result.legal_found = true;
                break;
            }
        }
        ++state.root_moves_searched;
        state.control.node_base = state.earlier_nodes + state.root_moves_searched;
        if (!result.legal_found) result.first_legal = i;
        result.legal_found = true;
        front.root_move_started(state, list.moves[i], move_number, d);
        state.carried.lines.current.moves[0] = list.moves[i];
        update_hash_key<Us, Rules>(zobrist, list.moves[i], board, undo);
        state.path_keys[1] = board.key;
        if constexpr (Rules::fifty_move_rule) state.rule_clock[1] = clock_after(state.rule_clock[0], list.moves[i]);
        const bool child_in_check = king_attacked<Them>(board) != 0;
        const int child_limit = child_limit_of(d, child_in_check);
        const uint32_t kind = move_kind(list.moves[i]);
        const auto reply = [&](Window w, bool pv) {
            return search<Them, Rules>(state, board, w,
                                Node{child_limit, 1, kind, uint8_t(flag_if(pv, pv_node) | flag_if(child_in_check, in_check))});
        };

        // The bound a move must beat to be ranked: the k-th best score, or none while fewer than k
        // moves are ranked. With one line that is the best score, and the first move of the list is
        // searched with the open window.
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
        unmake_move<Us, Rules>(board, list.moves[i], undo);
        board.key = root_key;
        list.sort_keys[i] = s;

        if (state.control.stop) continue;  // cut off: the score is not the move's
        result.counted = true;
        bool new_best = false;
        if (!ranked_full || Score::better(s, bound)) {
            new_best = ranking.count == 0 || Score::better(s, ranking.moves[0].score);
            rank_move<Us>(ranking, k, s, list.moves[i], state.carried.lines.best);
            if (new_best) {
                state.carried.best_from = static_cast<uint8_t>(move_from(list.moves[i]));
                state.carried.best_to = static_cast<uint8_t>(move_to(list.moves[i]));
                improved = true;
                if (k == 1) check_root_score(s, ranking.moves[0].line.score, Us);
            }
        }
        front.root_move_counted(state, Us, new_best, move_number, d);
        ++move_number;
    }

    // The board check, then mate or stalemate, an iteration cut off before any move counted, or
    // the best move into the table.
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
    if (scores_without_clock<Rules>(state, 0, d))
        store_hash_entry(hash_table, root_key, ranking.moves[0].move, ranking.moves[0].score, bound_not_raised, d);
    result.score = ranking.moves[0].score;
    return result;
}

// Runs one search of the board under the plan and the rules, reported and answered by the front:
// iterations until the depth limit, the stop, the deadline or the node limit, or until the front
// ends the deepening after an iteration.
template <class Rules = ExactRules, class Front>
void iterative_deepening(SearchState& state, Board& board, const SearchPlan& plan, Front& front) {
    begin_search(state, board, plan);
    if constexpr (Rules::fifty_move_rule) state.rule_clock[0] = plan.halfmove_clock;
    const RootSnapshot root = remember_root(board);
    MoveList root_list;
    generate_all_moves<Rules>(root_list, board);
    front.select_root_moves(root_list);

    const Colour side = board.side_to_move;
    bool root_without_moves = false, any_counted = false;
    int first_legal = 0;
    for (int d = 1; d <= plan.clock.budget.max_depth; ++d) {
        if (d > deepest_iteration || state.control.stop) break;
        // The deadline is looked at between iterations too: the iterations of an easy position
        // can end before the search has counted enough nodes to look at it.
        if (d > 1 && limit_passed(state.control)) break;
        if (!front.searches_depth(d)) continue;
        state.root_moves_searched = 0;
        state.control.nodes = 0;
        state.control.node_base = state.earlier_nodes;
        read_clock(state.control.clock);
        state.control.clock.start = state.control.clock.now;
        const RootIteration iteration = with_colour(
            side, [&](auto us) { return search_root_iteration<us(), Rules>(state, board, root_list, d, front); });
        if (d == 1) first_legal = iteration.first_legal;
        root_without_moves = !iteration.legal_found;
        check_iteration(root, board);
        read_clock(state.control.clock);
        const IterationResult done{d, iteration.score, state.root_moves_searched + state.control.nodes,
                                   elapsed_seconds(state.control.clock)};
        state.earlier_nodes += done.nodes;
        state.control.node_base = state.earlier_nodes;
        state.control.nodes = 0;
        // An iteration stopped before its first root move was searched to the end has nothing to tell.
        if (!iteration.counted) break;
        any_counted = true;
        if (!front.iteration_done(state, side, done)) break;
    }

    // Stopped within the first root move of the first iteration: the best line is still the last
    // search's, perhaps of another position, so the move played is the first legal one.
    if (!any_counted && !root_without_moves && plan.clock.budget.max_depth > 0) {
        const Move move = root_list.moves[first_legal];
        state.carried.lines.best.moves[0] = move;
        state.carried.lines.best.length = 1;
        state.carried.best_from = static_cast<uint8_t>(move_from(move));
        state.carried.best_to = static_cast<uint8_t>(move_to(move));
    }
    check_root_key(root, board);
    front.answer(state, side, root_without_moves);
    check_best_move(state.carried.best_from, state.carried.best_to, state.carried.lines.best.moves[0]);
}
