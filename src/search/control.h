// Search control: the stop flag, the node counter, and the poll of standard input and of the
// processor-time clock that runs at every 50001st horizon node.
#pragma once

#include <cstdint>

#include "io/line_input.h"
#include "search/time.h"

// What a line read during a search does, as the command layer that set the search going reads
// it: true when it ends the search ("stop"). The command layer also ends the process on "quit"
// there. Without a reader every line is dropped.
using SearchLineReader = bool (*)(const char* line);

// The node limit of a search without one.
constexpr uint64_t no_node_limit = UINT64_MAX;

struct SharedSearch;

struct SearchControl {
    uint16_t poll_count;  // horizon nodes since the last poll
    bool stop;            // end the search
    uint64_t nodes;       // legal moves made in interior nodes this iteration
    char input_line[line_buffer_size];
    bool null_move_off = false;  // a switch for tests that turns null-move pruning off; the engine never sets it
    double time_limit;  // seconds of the running iteration; 0 or less means no limit
    uint32_t quiesce_nodes;  // quiescence nodes since the last horizon node
    int64_t deadline = no_deadline;  // wall-clock microseconds by which a clock or movetime search ends
    bool stop_at_input_end = false;  // an infinite search with no depth: nothing but stop would end it
    uint32_t deadline_count = 0;     // nodes counted for the deadline checks
    SearchLineReader line_reader = nullptr;
    bool reads_input = true;  // false: the polls leave standard input alone (its lines wait for after the search)
    SearchClock clock;  // processor time of the running iteration
    // A search that ends once it has counted this many nodes (zelvan's go nodes), and the nodes
    // of the search that `nodes` does not hold: the earlier iterations' and the root moves'.
    uint64_t node_limit = no_node_limit;
    uint64_t node_base = 0;
    // A search of several threads (search/shared_search.h): at every check each thread tells the
    // most nodes it has counted so far (published: what it has told), and the node limit counts
    // every thread's; a helper also stops when the main thread says so. Null for a search of one
    // thread.
    SharedSearch* shared = nullptr;
    bool helper = false;
    uint64_t published_nodes = 0;
};

constexpr uint16_t poll_interval = 50000;

// Reads one waiting line and hands it to the line reader, which may stop the search, and stops
// the search when the running iteration has passed the time limit or the search its deadline.
// An infinite search also stops when the input has ended or failed: the GUI is gone, and no stop
// can come any more.
void poll_input_and_clock(SearchControl& control);

// The deadline is looked at between polls too, every 1024 nodes counted at the horizon and in the
// capture search: a poll comes only every 50001 horizon nodes, tens of milliseconds apart, which
// is too coarse for a search of a few milliseconds. It reads the wall clock and nothing else, so
// which line a poll reads stays the same.
constexpr uint32_t deadline_check_mask = 1023;
bool deadline_passed(const SearchControl& control);
// The deadline or the node limit passed. With fewer nodes left to the limit than the checks are
// apart, the next check is moved to where the limit falls, so that a small limit is not overrun
// by a thousand nodes. In a search of several threads the limit counts every thread's nodes, and
// a helper's search has passed its limit once the main thread has stopped.
bool limit_passed(SearchControl& control);
inline void check_deadline(SearchControl& control) {
    if (limit_passed(control)) control.stop = true;
}
// Counts a node; true when this one found the deadline or the node limit passed (and set the
// stop flag).
inline bool deadline_reached(SearchControl& control) {
    if ((++control.deadline_count & deadline_check_mask) != 0 || !limit_passed(control)) return false;
    control.stop = true;
    return true;
}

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
    // Past the deadline the rest of this capture search stands pat as well: in a position with many
    // queens one horizon node's capture search alone can outlast a short deadline.
    if (deadline_reached(control)) {
        control.quiesce_nodes = quiesce_node_budget + 1;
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
        deadline_reached(control);
    }
}
