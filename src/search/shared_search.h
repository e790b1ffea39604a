// What the threads of one search share besides the table: zelvan's helper threads search the
// same root as the main thread, each with its own board and search state, and look here for the
// main thread's stop; every thread tells the others how many nodes it has counted, so that a node
// limit counts them all.
#pragma once

#include <atomic>
#include <cstdint>

struct SharedSearch {
    std::atomic<bool> stop{false};      // set by the main thread: every helper ends its search
    std::atomic<uint64_t> nodes{0};     // every thread's counted nodes, as far as each has told
    uint64_t node_limit = UINT64_MAX;   // go nodes, for all threads together; set before they start
};
