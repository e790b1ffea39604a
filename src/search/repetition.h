// Draw by repetition: the position at `ply` occurred an even number (at least four) of plies back,
// in the game before the root (plies 1 to 3) or on the search line (ply 4 on).
#pragma once

#include <cstdint>

#include "hash/game_history.h"

bool is_repetition(const GameHistory& history, const uint64_t* path_keys, int ply);
