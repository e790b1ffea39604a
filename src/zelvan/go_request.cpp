#include "zelvan/go_request.h"

void keep_searchmoves(const GoRequest& request, MoveList& list) {
    if (request.searchmove_count == 0) return;
    // The listed moves in their order in the list, the captures staying in front.
    int kept = 0, kept_captures = 0;
    for (int i = 0; i < list.count; ++i) {
        bool listed = false;
        for (int j = 0; j < request.searchmove_count; ++j) listed = listed || request.searchmoves[j] == list.moves[i];
        if (!listed) continue;
        if (i < list.capture_count) ++kept_captures;
        list.moves[kept] = list.moves[i];
        list.sort_keys[kept] = list.sort_keys[i];
        ++kept;
    }
    list.count = static_cast<uint8_t>(kept);
    list.capture_count = static_cast<uint8_t>(kept_captures);
}
