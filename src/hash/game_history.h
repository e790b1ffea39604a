// The keys of the positions of the game, one per listed move of the last position command, for
// the repetition test at the first plies of a search; the count also tells how far the game
// has gone, which the time budget uses.
#pragma once

#include <cstdint>

constexpr int game_key_capacity = 1000;

struct GameHistory {
    uint64_t game_keys[game_key_capacity];
    uint16_t game_key_count;  // index of the last game key set
};

extern GameHistory game_history;

// Every entry set to its own index, a value no real key takes by chance.
void reset_game_keys(GameHistory& history);
// Sets entry index to key and the count to index; past the capacity nothing is kept.
void set_game_key(GameHistory& history, uint64_t key, uint16_t index);
