#include "search/control.h"

#include "io/line_input.h"
#include "search/shared_search.h"
#include "search/time.h"

bool deadline_passed(const SearchControl& control) {
    return control.deadline != no_deadline && wall_time_source() >= control.deadline;
}

namespace {

// Adds what this thread has counted since it last told, and returns every thread's nodes. A thread
// tells the most it has counted: the count falls back after a null move's search (whose nodes do
// not count), and the sum must never fall, or a limit reached could be left again.
uint64_t tell_nodes(SearchControl& control) {
    const uint64_t counted = control.node_base + control.nodes;
    const uint64_t told = counted > control.published_nodes ? counted - control.published_nodes : 0;
    control.published_nodes += told;
    return control.shared->nodes.fetch_add(told, std::memory_order_relaxed) + told;
}

}  // namespace

bool limit_passed(SearchControl& control) {
    if (deadline_passed(control)) return true;
    uint64_t counted = control.node_base + control.nodes;
    if (control.shared) {
        // A search of several threads: every thread's nodes count against the limit, and a helper
        // also stops when the main thread does.
        counted = tell_nodes(control);
        if (control.helper)
            return control.shared->stop.load(std::memory_order_relaxed) || counted >= control.shared->node_limit;
    }
    if (control.node_limit == no_node_limit) return false;
    if (counted >= control.node_limit) return true;
    const uint64_t left = control.node_limit - counted;
    // A check comes when the count reaches a multiple of the interval: this puts it `left` counts on.
    if (left <= deadline_check_mask) control.deadline_count = 0u - static_cast<uint32_t>(left);
    return false;
}

void poll_input_and_clock(SearchControl& control) {
    if (control.reads_input && input_waiting()) {
        if (read_line(control.input_line, sizeof control.input_line)) {
            if (control.line_reader && control.line_reader(control.input_line)) control.stop = true;
        } else if (control.stop_at_input_end) {
            control.stop = true;
        }
    }
    read_clock(control.clock);
    if (control.time_limit > 0 && elapsed_seconds(control.clock) > control.time_limit) control.stop = true;
    check_deadline(control);
}
