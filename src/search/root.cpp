/*
 * Resets the search state and the board's derived values before the first iteration.
 */
#include "search/root.h"

#include "board/board.h"

void begin_search(SearchState& state, Board& board, const SearchPlan& plan) {
    if (plan.new_table_age) new_search(hash_table);
    state.control.time_limit = plan.clock.cutoff;
    state.control.deadline = plan.clock.deadline;
    state.control.stop_at_input_end = plan.ends_with_input;
    state.control.node_limit = plan.node_limit;
    state.control.node_base = 0;
    state.control.nodes = 0;
    state.earlier_nodes = 0;
    if (plan.node_limit != no_node_limit) {
        // The first check where the limit falls when it is small.
        const uint64_t first = plan.node_limit < deadline_check_mask + 1 ? plan.node_limit : deadline_check_mask + 1;
        // The unsigned count starts below zero: a limit of 100 leaves it 100 increments short of
        // wrapping to 0.
        state.control.deadline_count = 0u - static_cast<uint32_t>(first);
    }
    recount_material(board);
    compute_hash_key(zobrist, board);
    // Distinct small numbers replace the last search's keys; slot 0 then takes board.key, so the
    // key must be computed beforehand.
    for (int p = 0; p <= max_ply; ++p) state.path_keys[p] = static_cast<uint64_t>(p);
    state.path_keys[0] = board.key;
    state.control.poll_count = 0;
    state.control.stop = false;
}
