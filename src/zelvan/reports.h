// zelvan's report lines, in the form GUIs read: info lines with depth, seldepth, multipv, the score
// in centipawns or as a mate in moves, nodes, nps, time and hashfull, currmove lines, and
// bestmove with a ponder move. Nothing is written when the settings say silent.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "zelvan/settings.h"
#include "search/pv.h"

// The figures every info line of one moment carries.
struct InfoFigures {
    int depth;
    uint64_t nodes;    // since go
    int64_t micros;    // wall clock since go
    int hashfull;      // per mille
    int material;      // of the root position, for the win/draw/loss chances (zelvan/wdl.h)
};

// The moves of a mate score for the side to move at the root: positive when it mates, negative
// (or 0, mated at the root) when it is mated.
int mate_in_moves(int32_t score, Colour side);

// info depth .. seldepth .. multipv .. score .. [wdl W D L] nodes .. nps .. hashfull .. time .. pv ..
void report_analysis_line(const ZelvanSettings& settings, const InfoFigures& figures, int multipv, int32_t score,
                          Colour side, const PvLine& line);
// The same without a score, for a search stopped before its first root move was searched.
void report_unscored_line(const ZelvanSettings& settings, const InfoFigures& figures, Move move);
void report_analysis_currmove(const ZelvanSettings& settings, int depth, Move move, int number);
// bestmove MOVE [ponder MOVE], or bestmove 0000 without a legal move.
void report_analysis_bestmove(const ZelvanSettings& settings, const PvLine& line, bool root_without_moves);

// "info string TEXT", or "info string TEXT WORD" with the word from word up to word_end: how zelvan
// tells the GUI what it could not do with a line, and anything else it has to say in words.
void say(const char* text);
void say(const char* text, const char* word, const char* word_end);

// What zelvan says of a line longer than its line buffer, which it dropped.
void say_line_dropped();
