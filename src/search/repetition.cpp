/*
 * Keys are compared from four plies back in steps of two, until one matches or the index would
 * turn negative.
 */
#include "search/repetition.h"

bool is_repetition(const GameHistory& history, const uint64_t* path_keys, int ply) {
    const uint64_t key = path_keys[ply];
    if (ply <= 3) {
        // With 10 game keys and ply 2, comparison starts at game_keys[8].
        const int n = history.game_key_count + ply;
        for (int k = 4; n - k >= 0; k += 2)
            if (history.game_keys[n - k] == key) return true;
        return false;
    }
    for (int k = 4; ply - k >= 0; k += 2)
        if (path_keys[ply - k] == key) return true;
    return false;
}
