#include "search/ordering.h"

// The exchange sort: for each position i, every later entry j whose key is larger than the one
// at i now is swapped into i. The swap is made without a branch on the comparison, which the
// processor cannot predict: the keys by selection (the larger one stays at i), the moves through
// a mask of all ones when they swap. Entry i stays in registers while j runs.
void sort_captures(MoveList& list) {
    const int n = list.capture_count;
    for (int i = 0; i < n; ++i) {
        int32_t key_i = list.sort_keys[i];
        Move move_i = list.moves[i];
        for (int j = i + 1; j < n; ++j) {
            const int32_t key_j = list.sort_keys[j];
            const Move move_j = list.moves[j];
            const bool swap = key_i < key_j;
            const Move change = (move_i ^ move_j) & (0u - static_cast<Move>(swap));
            list.sort_keys[j] = swap ? key_i : key_j;
            key_i = swap ? key_j : key_i;
            list.moves[j] = move_j ^ change;
            move_i ^= change;
        }
        list.sort_keys[i] = key_i;
        list.moves[i] = move_i;
    }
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
