// Scores: the mate, infinity and mate-display values, and what a better score means for each
// colour. Every score is from white's side: white raises it, black lowers it, and the search is
// written once with the colour's traits rather than negated between plies.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/colour.h"

constexpr int32_t infinity_score = 9999999;
constexpr int32_t mate_score = 1000000;       // a side mated at ply 0; each ply nearer the root costs a step
constexpr int32_t mate_ply_step = 1000;
constexpr int32_t mate_shown_beyond = 900000;  // scores past this are reported as mates

// A window (alpha, beta) as the search passes it down, from white's side.
struct Window {
    int32_t alpha;
    int32_t beta;
};

template <Colour Us>
struct ScoreSide;

template <>
struct ScoreSide<WHITE> {
    static constexpr int32_t worst = -infinity_score;  // where this side's best score starts
    static constexpr int32_t sign = Side<WHITE>::sign;  // +1: a higher score is better
    // a is better for this side than b.
    static bool better(int32_t a, int32_t b) { return a > b; }
    // a reaches the opponent's bound: the node fails high.
    static bool reaches(int32_t a, int32_t bound) { return a >= bound; }
    // The bound this side raises, and the bound that cuts it off.
    static int32_t& own(int32_t& alpha, int32_t& /*beta*/) { return alpha; }
    static int32_t cut(int32_t /*alpha*/, int32_t beta) { return beta; }
    // The null window that asks whether a reply's score is better than x for this side.
    static Window past(int32_t x) { return {x, x + 1}; }
    // The null window that asks whether this side's score reaches x.
    static Window reaching(int32_t x) { return {x - 1, x}; }
    // From x to the far end for this side.
    static Window beyond(int32_t x) { return {x, infinity_score}; }
};

template <>
struct ScoreSide<BLACK> {
    static constexpr int32_t worst = infinity_score;
    static constexpr int32_t sign = Side<BLACK>::sign;
    static bool better(int32_t a, int32_t b) { return a < b; }
    static bool reaches(int32_t a, int32_t bound) { return a <= bound; }
    static int32_t& own(int32_t& /*alpha*/, int32_t& beta) { return beta; }
    static int32_t cut(int32_t alpha, int32_t /*beta*/) { return alpha; }
    static Window past(int32_t x) { return {x - 1, x}; }
    static Window reaching(int32_t x) { return {x, x + 1}; }
    static Window beyond(int32_t x) { return {-infinity_score, x}; }
};

// The score of the side to move being mated at ply (white's view): a loss for Us.
template <Colour Us>
constexpr int32_t mated_score(int ply) {
    return -ScoreSide<Us>::sign * (mate_score - mate_ply_step * ply);
}

// A score (white's view) as the side sees it: higher is better for that side. The reports show
// scores so, from the side to move at the root.
inline int32_t seen_by(Colour side, int32_t score) { return side == WHITE ? score : -score; }

// Whether a score, seen from the side to move at the root, is shown as a mate.
inline bool shown_as_mate(int32_t score, Colour side) {
    const int32_t shown = seen_by(side, score);
    return shown > mate_shown_beyond || shown < -mate_shown_beyond;
}
