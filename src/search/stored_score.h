// What the search makes of the table: whether a stored score decides a node.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "hash/hash_table.h"
#include "search/score.h"

// The stored score of a node of colour Us with `depth` plies left when it decides the node: stored
// at least that deep, and a cutoff that still reaches the other bound of the window, or any other
// score that is worse than the side's own bound (below alpha for white, above beta for black).
// no_score otherwise.
template <Colour Us>
inline int32_t stored_score_deciding(const HashTable& table, uint64_t key, int depth, Window window) {
    using Score = ScoreSide<Us>;
    const StoredScore e = probe_score(table, key);
    if (!e.found || e.depth < depth) return no_score;
    const bool decides = e.bound == bound_cutoff ? Score::reaches(e.score, Score::cut(window.alpha, window.beta))
                                                 : Score::better(Score::own(window.alpha, window.beta), e.score);
    return decides ? e.score : no_score;
}
