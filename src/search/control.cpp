#include "search/control.h"

#include <cstdlib>
#include <cstring>
#include <sys/select.h>

#include "hash/hash_table.h"
#include "search/time.h"
#include "uci/line_input.h"

SearchControl search_control;

bool input_waiting() {
    fd_set read_set;
    FD_ZERO(&read_set);
    FD_SET(0, &read_set);
    timeval no_wait{0, 0};
    // A failed test (for example a closed descriptor) counts as nothing waiting.
    if (select(16, &read_set, nullptr, nullptr, &no_wait) < 0) return false;
    return FD_ISSET(0, &read_set);
}

bool deadline_passed(const SearchControl& control) {
    return control.deadline != no_deadline && wall_time_source() >= control.deadline;
}

void poll_input_and_clock(SearchControl& control) {
    if (input_waiting()) {
        if (read_line(control.input_line, line_buffer_size)) {
            if (std::strcmp(control.input_line, "quit") == 0) {
                free_hash_table(hash_table);
                std::exit(1);
            }
            if (std::strcmp(control.input_line, "stop") == 0) control.stop = 1;
        } else if (control.stop_at_input_end) {
            control.stop = 1;
        }
    }
    read_clock(search_clock);
    if (control.time_limit > 0 && elapsed_seconds(search_clock) > control.time_limit) control.stop = 1;
    check_deadline(control);
}
