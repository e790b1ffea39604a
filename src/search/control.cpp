#include "search/control.h"

#include "io/line_input.h"
#include "search/time.h"

bool deadline_passed(const SearchControl& control) {
    return control.deadline != no_deadline && wall_time_source() >= control.deadline;
}

bool limit_passed(SearchControl& control) {
    if (deadline_passed(control)) return true;
    if (control.node_limit == no_node_limit) return false;
    const uint64_t counted = control.node_base + control.nodes;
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
