/*
 * Fills and writes the game's key list; the count follows the last accepted write, so an earlier
 * index lowers it again.
 */
#include "hash/game_history.h"

GameHistory game_history;

void reset_game_keys(GameHistory& history) {
    for (int i = 0; i < game_key_capacity; ++i) history.game_keys[i] = static_cast<uint64_t>(i);
}

void set_game_key(GameHistory& history, uint64_t key, uint16_t index) {
    if (index >= game_key_capacity) return;  // the history keeps the first 1000 positions
    history.game_keys[index] = key;
    history.game_key_count = index;
}
