// Everything one search works with, in one record passed to the functions that use it. Its first
// part is set up by every search (begin_search) or every iteration: the stop flag with its
// counters and clock, the killers, the keys of the line being searched, the root's node counts
// and the ranking of the root moves.
// Its second part is what one search leaves to the next: the best line (a go without a depth
// limit reports the last best move), the memory of the per-move reports and the root move last
// found best. A new process or a test starts from a value-initialised record.
#pragma once

#include <cstdint>

#include "board/move.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/report.h"
#include "search/root_ranking.h"

struct SearchCarryOver {
    PvTable lines;  // the best line carries over; the current line is the one being searched
    ReportMemory report;
    uint8_t best_from;  // squares of the root move that last improved the best score
    uint8_t best_to;
};

struct SearchState {
    SearchControl control;
    Killers killers;
    uint64_t path_keys[max_ply + 1];  // key of the position at each ply of the line being searched
    uint64_t root_moves_searched;     // legal root moves searched in the current iteration
    uint64_t earlier_nodes;           // node totals of the search's finished iterations
    RootRanking ranking;              // of the current iteration
    SearchCarryOver carried;
    int32_t rule_clock[max_ply + 2];  // half-move clock at each ply of the line (zelvan's fifty-move rule)
};
