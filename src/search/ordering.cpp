#include "search/ordering.h"

static inline void swap_entries(MoveList& list, int i, int j) {
    const Move m = list.moves[i];
    list.moves[i] = list.moves[j];
    list.moves[j] = m;
    const int32_t k = list.sort_keys[i];
    list.sort_keys[i] = list.sort_keys[j];
    list.sort_keys[j] = k;
}

void sort_captures(MoveList& list) {
    const int n = list.capture_count;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (list.sort_keys[i] < list.sort_keys[j]) swap_entries(list, i, j);
}

// Moves the first entry from `position` on that holds `move` to `position`, shifting the ones between.
static void bring_to(MoveList& list, Move move, int position) {
    for (int j = position; j < list.count; ++j) {
        if (list.moves[j] != move) continue;
        const int32_t key = list.sort_keys[j];
        for (int k = j; k > position; --k) {
            list.moves[k] = list.moves[k - 1];
            list.sort_keys[k] = list.sort_keys[k - 1];
        }
        list.moves[position] = move;
        list.sort_keys[position] = key;
        return;
    }
}

void killers_to_front(const Killers& k, MoveList& list, int ply, int start) {
    const Move k1 = k.first[ply], k2 = k.second[ply];
    // An empty slot (0) matches no move.
    if (k1) bring_to(list, k1, start);
    if (k2) bring_to(list, k2, start + 1);
}

void update_killers(Killers& k, Move move, int ply) {
    if (k.first[ply] == move) return;
    k.second[ply] = k.first[ply];
    k.first[ply] = move;
}

void clear_killers(Killers& k) {
    for (int p = 0; p <= max_ply; ++p) k.first[p] = k.second[p] = 0;
}
