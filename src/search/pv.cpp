/*
 * Moves principal variations between the shared table and a node's own line. Copies stop at the
 * line's length, so entries beyond it keep older moves and must not be read.
 */
#include "search/pv.h"

static void copy_line(PvLine& to, const PvLine& from) {
    for (int i = 0; i < from.length; ++i) to.moves[i] = from.moves[i];
    to.score = from.score;
    to.length = from.length;
}

void record_line(PvTable& table, int32_t score, int ply) {
    for (int i = 0; i < ply; ++i) table.best.moves[i] = table.current.moves[i];
    table.best.score = score;
    table.best.length = static_cast<uint8_t>(ply);
}

void save_best_line(const PvTable& table, PvLine& line) { copy_line(line, table.best); }

void restore_best_line(PvTable& table, const PvLine& line) { copy_line(table.best, line); }
