// Search control: the stop flag, the node counter, and the poll of standard input and of the
// processor-time clock that runs at every 50001st horizon node.
#pragma once

#include <cstdint>

struct SearchControl {
    uint16_t poll_count;  // horizon nodes since the last poll
    uint8_t stop;         // 1 = end the search
    uint64_t nodes;       // legal moves made in interior nodes this iteration
    char input_line[65538];
    uint8_t null_move_enabled;
    double time_limit;  // seconds of the running iteration; 0 or less means no limit
    uint32_t quiesce_nodes;  // quiescence nodes since the last horizon node
};

extern SearchControl search_control;

constexpr uint16_t poll_interval = 50000;

// Whether standard input can be read without waiting (a zero-timeout select).
bool input_waiting();
// Reads one waiting line ("quit" ends the process, "stop" sets the stop flag, anything else is
// dropped) and stops the search when the running iteration has passed the time limit.
void poll_input_and_clock(SearchControl& control);

// Quiescence nodes that one horizon node may spend. The capture search has no depth limit, and in
// positions with a dozen queens a side one horizon node would take hours while nothing reads the
// input; ordinary positions stay far below the budget (the bench positions need at most a few
// thousand). Once it is spent, the rest of that capture search stands pat, and standard input and
// the clock are looked at once, so that stop, quit and the time limit still work.
constexpr uint32_t quiesce_node_budget = 1u << 18;

inline bool quiesce_budget_spent(SearchControl& control) {
    if (control.quiesce_nodes > quiesce_node_budget) return true;
    if (++control.quiesce_nodes > quiesce_node_budget) {
        poll_input_and_clock(control);
        return true;
    }
    return false;
}

// Counted at every horizon node; polls once the counter has passed the interval.
inline void poll_step(SearchControl& control) {
    control.quiesce_nodes = 0;
    if (control.poll_count > poll_interval) {
        poll_input_and_clock(control);
        control.poll_count = 1;
    } else {
        ++control.poll_count;
    }
}
