// The root moves of one iteration that have exact scores, best first: one for the exact programs,
// as many as the GUI asked lines for (MultiPV) in zelvan, each with the line it was found with.
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "board/move.h"
#include "search/pv.h"
#include "search/score.h"

constexpr int most_ranked_moves = 64;

struct RankedMove {
    int32_t score;  // white's view
    Move move;
    PvLine line;
};

struct RootRanking {
    RankedMove moves[most_ranked_moves];
    int count;
};

// Puts a scored move into the ranking (best first for the side Us; a tie goes behind the moves
// ranked before it), keeping at most k.
template <Colour Us>
void rank_move(RootRanking& ranking, int k, int32_t score, Move move, const PvLine& line) {
    int at = ranking.count;
    while (at > 0 && ScoreSide<Us>::better(score, ranking.moves[at - 1].score)) --at;
    if (at < 0 || at >= k) return;
    const int last = ranking.count < k ? ranking.count : k - 1;
    for (int j = last; j > at; --j) ranking.moves[j] = ranking.moves[j - 1];
    ranking.moves[at] = {score, move, line};
    if (ranking.count < k) ++ranking.count;
}
