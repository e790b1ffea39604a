// The text of the search reports: currmove lines, the per-move info line, the iteration's info
// line and the bestmove line.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "search/pv.h"
#include "io/output.h"

// Appends the square name, e.g. "e4".
void square_text(OutputLine& out, uint32_t square);

// Suffix rules of the three printers.
enum class MoveStyle { info_line, iteration_line, currmove };
void move_text(OutputLine& out, Move move, MoveStyle style);

// The score from the side to move at the root; mate scores as the number of plies of the line.
void score_text(OutputLine& out, int32_t score, Colour side, uint8_t line_length);

void report_currmove(Move move, int move_number, int depth);
// What the per-move report line remembers of the line it printed last.
struct ReportMemory {
    int32_t last_score;
    int last_depth;
};

void report_line(ReportMemory& memory, Colour side, const PvLine& line, uint64_t nodes, int depth,
                 int32_t score);
void report_iteration(const PvTable& table, Colour side, int depth, int32_t score, uint64_t nodes, double seconds);
// bestmove with the first move of the best line, or the null move 0000 when the root had no legal move.
void report_bestmove(const PvTable& table, bool root_without_moves);
