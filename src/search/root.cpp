#include "search/root.h"

#include "board/attacks.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "diag/check_board.h"
#include "diag/self_checks.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/report.h"

namespace {

constexpr int32_t illegal_root_key = 1000000;
constexpr uint8_t deepest_iteration = 50;

// The start of every iteration: killers cleared, captures sorted by key (the previous
// iteration's scores), the stored best move first, a snapshot for the board check.
void prepare_root_loop(SearchState& state, Board& board, MoveList& list, Board& snapshot) {
    clear_killers(state.killers);
    sort_captures(list);
    uint8_t found = 0;
    probe_move(hash_table, list, board.hash_key, found);
    copy_board(snapshot, board);
    state.control.null_move_enabled = 1;
}

bool is_mate_score(int32_t score, uint8_t side) {
    const int32_t shown = side == WHITE ? score : -score;
    return shown > 900000 || shown < -900000;
}

}  // namespace

RootIteration root_moves_white(SearchState& state, Board& board, MoveList& list, uint8_t d) {
    RootIteration result{0, false, false, 0};
    bool& legal_found = result.legal_found;
    int32_t best = -infinity_score;
    bool improved = false;
    uint8_t best_index = 0, move_number = 1;
    PvLine p_PV_best_point{};
    Board snapshot{};
    prepare_root_loop(state, board, list, snapshot);
    const PvLine previous_line = best_line(state.lines);
    const uint64_t root_key = board.hash_key;
    MoveUndo undo;
    for (uint8_t i = 0; i < list.count; ++i) {
        make_move_white(board, i, undo, list.moves);
        if (white_king_attacked(board)) {
            unmake_move_white(board, i, undo, list.moves);
            list.sort_keys[i] = -illegal_root_key;
            continue;
        }
        ++state.root.root_nodes;
        if (!legal_found) result.first_legal = i;
        legal_found = true;
        report_currmove(list, move_number, i, d);
        state.lines.current.moves[0] = list.moves[i];
        update_hash_key(zobrist, WHITE, i, list.moves, board, undo);
        state.path_keys[1] = board.hash_key;
        uint8_t child_limit = d, child_in_check = 0;
        extend_if_black_in_check(board, d, child_limit, child_in_check);
        const uint32_t kind = move_kind(list.moves[i]);
        int32_t s;
        if (i == 0) {
            s = search_black(state, board, best, infinity_score, child_limit, 1, kind, 1, child_in_check, 0);
        } else {
            s = search_black(state, board, best, best + 1, child_limit, 1, kind, 0, child_in_check, 0);
            if (s > best)
                s = search_black(state, board, best, infinity_score, child_limit, 1, kind, 1, child_in_check, 0);
        }
        unmake_move_white(board, i, undo, list.moves);
        board.hash_key = root_key;
        list.sort_keys[i] = s;
        if (state.control.stop) continue;  // cut off: the score is not the move's
        result.counted = true;
        if (s > best) {
            best = s;
            best_index = i;
            state.root.best_from = static_cast<uint8_t>(move_from(list.moves[i]));
            state.root.best_to = static_cast<uint8_t>(move_to(list.moves[i]));
            improved = true;
            save_best_line(state.lines, p_PV_best_point);
            check_root_score(s, p_PV_best_point.score_move, WHITE);
        }
        ++move_number;
        report_line(state.report, WHITE, p_PV_best_point, state.root.root_nodes, d, best);
    }
    check_board(snapshot, board);
    if (!legal_found) {
        result.score = white_king_attacked(board) ? -mate_score : 0;
        record_line(state.lines, result.score, 0);
        result.counted = true;
        return result;
    }
    if (!result.counted) {
        restore_best_line(state.lines, previous_line);
        return result;
    }
    if (improved) restore_best_line(state.lines, p_PV_best_point);
    store_hash_entry(hash_table, best_index, root_key, list.moves, best, 3, 0, d);
    result.score = best;
    return result;
}

RootIteration root_moves_black(SearchState& state, Board& board, MoveList& list, uint8_t d) {
    RootIteration result{0, false, false, 0};
    if (state.control.stop) return result;
    bool& legal_found = result.legal_found;
    int32_t best = infinity_score;
    bool improved = false;
    uint8_t best_index = 0, move_number = 1;
    PvLine p_PV_best_point{};
    Board snapshot{};
    prepare_root_loop(state, board, list, snapshot);
    const PvLine previous_line = best_line(state.lines);
    const uint64_t root_key = board.hash_key;
    MoveUndo undo;
    for (uint8_t i = 0; i < list.count; ++i) {
        make_move_black(board, i, undo, list.moves);
        if (black_king_attacked(board)) {
            unmake_move_black(board, i, undo, list.moves);
            list.sort_keys[i] = illegal_root_key;
            continue;
        }
        ++state.root.root_nodes;
        if (!legal_found) result.first_legal = i;
        legal_found = true;
        report_currmove(list, move_number, i, d);
        set_current_move(state.lines, i, 0, list);
        update_hash_key(zobrist, BLACK, i, list.moves, board, undo);
        state.path_keys[1] = board.hash_key;
        uint8_t child_limit = d, child_in_check = 0;
        extend_if_white_in_check(board, d, child_limit, child_in_check);
        const uint32_t kind = move_kind(list.moves[i]);
        int32_t s;
        if (i == 0) {
            s = search_white(state, board, -infinity_score, best, child_limit, 1, kind, 1, child_in_check, 0);
        } else {
            s = search_white(state, board, best - 1, best, child_limit, 1, kind, 0, child_in_check, 0);
            if (s < best)
                s = search_white(state, board, -infinity_score, best, child_limit, 1, kind, 1, child_in_check, 0);
        }
        unmake_move_black(board, i, undo, list.moves);
        board.hash_key = root_key;
        list.sort_keys[i] = s;
        if (state.control.stop) continue;  // cut off: the score is not the move's
        result.counted = true;
        if (s < best) {
            best = s;
            best_index = i;
            state.root.best_from = static_cast<uint8_t>(move_from(list.moves[i]));
            state.root.best_to = static_cast<uint8_t>(move_to(list.moves[i]));
            improved = true;
            save_best_line(state.lines, p_PV_best_point);
            check_root_score(s, best_line(state.lines).score_move, BLACK);
        }
        ++move_number;
        report_line(state.report, BLACK, p_PV_best_point, state.root.root_nodes, d, best);
    }
    check_board(snapshot, board);
    if (!legal_found) {
        result.score = black_king_attacked(board) ? mate_score : 0;
        record_line(state.lines, result.score, 0);
        result.counted = true;
        return result;
    }
    if (!result.counted) {
        restore_best_line(state.lines, previous_line);
        return result;
    }
    if (improved) restore_best_line(state.lines, p_PV_best_point);
    store_hash_entry(hash_table, best_index, root_key, list.moves, best, 3, 0, d);
    result.score = best;
    return result;
}

void iterative_deepening(SearchState& state, Board& board, const SearchLimits& search_limits, int64_t deadline) {
    open_test_log();
    const TimeBudget limits = compute_time_budget(board, search_limits);
    state.control.time_limit = 30 * limits.budget;
    state.control.deadline = deadline;
    state.control.stop_at_input_end = search_limits.infinite && search_limits.depth == 255;
    recount_material(board);
    compute_hash_key(zobrist, board);
    const RootSnapshot root = remember_root(board);
    for (int p = 0; p <= max_ply; ++p) state.path_keys[p] = static_cast<uint64_t>(p);
    state.path_keys[0] = board.hash_key;
    state.control.poll_count = 0;
    state.control.stop = 0;
    MoveList root_list;
    generate_all_moves(root_list, board);

    const uint8_t side = board.colour_move == WHITE ? WHITE : BLACK;
    bool mate_found = false, root_without_moves = false, any_counted = false;
    uint8_t first_legal = 0;
    for (int d = 1; d <= limits.max_depth; ++d) {
        if (mate_found || d > deepest_iteration || state.control.stop) break;
        state.root.root_nodes = 0;
        state.control.nodes = 0;
        read_clock(state.control.clock);
        state.control.clock.start = state.control.clock.now;
        const RootIteration iteration = side == WHITE
                                            ? root_moves_white(state, board, root_list, static_cast<uint8_t>(d))
                                            : root_moves_black(state, board, root_list, static_cast<uint8_t>(d));
        if (d == 1) first_legal = iteration.first_legal;
        root_without_moves = !iteration.legal_found;
        check_iteration(root, board);
        read_clock(state.control.clock);
        const double seconds = elapsed_seconds(state.control.clock);
        // An iteration stopped before its first root move was searched to the end has nothing to tell.
        if (!iteration.counted) break;
        any_counted = true;
        report_iteration(state.lines, side, static_cast<uint8_t>(d), iteration.score,
                         state.root.root_nodes + state.control.nodes, seconds);
        mate_found = is_mate_score(iteration.score, side);
        if (limits.budget != -1.0 && seconds > limits.budget && d >= 4) break;
    }
    // Stopped within the first root move of the first iteration: the best line is still the last
    // search's, perhaps of another position, so the move played is the first legal one.
    if (!any_counted && !root_without_moves && limits.max_depth > 0) {
        const Move move = root_list.moves[first_legal];
        state.lines.best.moves[0] = move;
        state.lines.best.length = 1;
        state.root.best_from = static_cast<uint8_t>(move_from(move));
        state.root.best_to = static_cast<uint8_t>(move_to(move));
    }
    check_root_key(root, board);
    report_bestmove(state.lines, root_without_moves);
    check_best_move(state.root.best_from, state.root.best_to, state.lines.best.moves[0]);
    close_test_log();
}
