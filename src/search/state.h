// Everything one search works with, in one record passed to the functions that use it: the stop
// flag with its counters and clock, the killers, the line arrays, the keys of the line being
// searched, the root's statistics and the memory of the per-move reports. It outlives a search:
// the best line, the report memory and the root's best move are read by the next one (a go
// without a depth limit reports the last best move), so a new process or a test starts from a
// value-initialised record.
#pragma once

#include <cstdint>

#include "board/move.h"
#include "hash/zobrist.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/report.h"

struct RootStats {
    uint64_t root_nodes;  // legal root moves searched in the current iteration
    uint8_t best_from;    // squares of the root move that last improved the best score
    uint8_t best_to;
};

struct SearchState {
    SearchControl control;
    Killers killers;
    PvTable lines;
    uint64_t path_keys[max_ply + 1];  // key of the position at each ply of the line being searched
    RootStats root;
    ReportMemory report;
};
