// zelvan's options: set by setoption, read by its go command, its search front and its reports.
// The exact programs have none of them.
#pragma once

#include <cstdint>

#include "search/root_ranking.h"
#include "zelvan/strength.h"

constexpr uint32_t default_hash_megabytes = 16;
constexpr int most_multipv = most_ranked_moves;
constexpr int default_move_overhead_ms = 30;
constexpr int most_move_overhead_ms = 5000;

struct ZelvanSettings {
    uint32_t hash_megabytes = default_hash_megabytes;
    int multipv = 1;                                 // root moves reported, each with its own line
    int threads = 1;                                 // of a search: the main thread and its helpers
    bool ponder = false;                             // the GUI may send go ponder (nothing changes in the search)
    int move_overhead_ms = default_move_overhead_ms;  // what the GUI loses on every move
    StrengthSettings strength;                       // UCI_LimitStrength, UCI_Elo, Skill Level
    bool show_wdl = false;                           // UCI_ShowWDL: score lines carry wdl W D L
    bool silent = false;                             // no output at all (zelvan bench)
    int64_t chatter_after_micros = 1000000;          // currmove and new-best lines only after this long
    bool chess960 = false;                           // UCI_Chess960: castling rooks on any files
};
