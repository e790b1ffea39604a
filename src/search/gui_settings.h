// zelvan's options: set by its command layer from setoption, read by its search driver and its
// reports. The exact programs have none of them.
#pragma once

#include <cstdint>

constexpr uint32_t default_hash_megabytes = 16;
constexpr int most_multipv = 64;
constexpr int most_move_overhead_ms = 5000;

struct GuiSettings {
    uint32_t hash_megabytes = default_hash_megabytes;
    int multipv = 1;               // root moves reported, each with its own line
    bool ponder = false;           // the GUI may send go ponder (nothing changes in the search)
    int move_overhead_ms = 30;     // taken off every clock budget and movetime
    bool silent = false;           // no output at all (zelvan bench)
    int64_t chatter_after_micros = 1000000;  // currmove and new-best lines only after this long
};
