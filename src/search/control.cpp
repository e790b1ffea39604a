/*
 * One poll takes at most one waiting line, then tests both time limits; it can set the stop flag
 * but never clears it.
 */
#include "search/control.h"

#include "io/line_input.h"
#include "search/time.h"

bool deadline_passed(const SearchControl& control) {
    return control.deadline != no_deadline && wall_time_source() >= control.deadline;
}

void poll_input_and_clock(SearchControl& control) {
    if (input_waiting()) {
        if (read_line(control.input_line, sizeof control.input_line)) {
            if (control.line_reader && control.line_reader(control.input_line)) control.stop = true;
        } else if (control.stop_at_input_end) {
            control.stop = true;
        }
    }
    // Read first, because elapsed_seconds works from the stored reading, not the clock.
    read_clock(control.clock);
    if (control.time_limit > 0 && elapsed_seconds(control.clock) > control.time_limit) control.stop = true;
    check_deadline(control);
}
