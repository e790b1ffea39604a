// The search's checks of its own bookkeeping, and the test log file that every search opens
// for appending and closes again (nothing is written to it).
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"

void open_test_log();
void close_test_log();

// The root state remembered before the first iteration.
struct RootSnapshot {
    int32_t material_balance;
    uint64_t key;
};

RootSnapshot remember_root(const Board& board);
// After an iteration: the material balance, then the key.
void check_iteration(const RootSnapshot& root, const Board& board);
// Before bestmove: the key.
void check_root_key(const RootSnapshot& root, const Board& board);
// After bestmove: the printed move is the root move last found best.
void check_best_move(uint8_t best_from, uint8_t best_to, Move printed);
// In a root loop, when a move improved the best score.
void check_root_score(int32_t score, int32_t line_score, Colour side);
