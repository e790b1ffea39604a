// Principal variation: one shared best line plus a private copy in each PV node.
#pragma once

#include <cstdint>

#include "board/move.h"

struct PvLine {
    Move moves[max_ply + 1];  // moves[p] is the move at ply p (0 = a root move)
    int32_t score;            // the score the line was recorded with
    uint8_t length;
};

struct PvTable {
    PvLine current;  // moves now being searched, by ply
    PvLine best;     // the most recently recorded line
};

// best = current.moves[0 .. ply - 1] with the given score.
void record_line(PvTable& table, int32_t score, int ply);
void save_best_line(const PvTable& table, PvLine& line);
void restore_best_line(PvTable& table, const PvLine& line);
