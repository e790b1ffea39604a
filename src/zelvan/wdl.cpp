#include "zelvan/wdl.h"

#include <algorithm>
#include <cmath>

#include "board/bitboard.h"

namespace {

// The model's parameters, from tools/wdl/fit_wdl.py (fitted on 561 games of zelvan against
// itself at 3 s + 0.03 s, tools/wdl/summary.md): the centre a and width b of the win curve as
// cubic polynomials in x = material / 58, the material clamped to 17..78; the centre at least 0
// (a win never more likely than not at an even score) and the width at least 1. Both apply to
// the bent score t = sign(s) 150 ln(1 + |s| / 150), which counts a small lead nearly in full
// and a large one less.
constexpr double centre[4] = {180.863, -179.374, -19.998, 81.862};
constexpr double width[4] = {29.867, 118.604, -206.138, 132.770};
constexpr double score_bend = 150.0;
constexpr int least_material = 17;
constexpr int most_material = 78;

double polynomial(const double (&c)[4], double x) { return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]; }

double logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

}  // namespace

int phase_material(const Board& board) {
    int sum = 0;
    for (int colour = 0; colour < 2; ++colour) {
        const Bitboard* p = board.pieces[colour];
        sum += bit_count(p[PAWN]) + 3 * bit_count(p[KNIGHT]) + 3 * bit_count(p[BISHOP]) + 5 * bit_count(p[ROOK]) +
               9 * bit_count(p[QUEEN]);
    }
    return sum;
}

WinDrawLoss wdl_of_score(int32_t centipawns, int material) {
    const int m = material < least_material ? least_material : material > most_material ? most_material : material;
    const double x = m / 58.0;
    const double a = std::max(polynomial(centre, x), 0.0);
    const double b = std::max(polynomial(width, x), 1.0);
    const double score = static_cast<double>(centipawns);
    const double s = std::copysign(score_bend * std::log1p(std::fabs(score) / score_bend), score);
    const int win = static_cast<int>(std::lround(1000.0 * logistic((s - a) / b)));
    const int loss = static_cast<int>(std::lround(1000.0 * logistic((-s - a) / b)));
    // With a centre of at least 0 the two sum to at most 1000 before rounding; rounding up both
    // at a = 0 could pass it by one.
    const int rest = 1000 - win - loss;
    if (rest >= 0) return {win, rest, loss};
    return {win, 0, 1000 - win};
}

WinDrawLoss wdl_of_mate(bool mating) { return mating ? WinDrawLoss{1000, 0, 0} : WinDrawLoss{0, 0, 1000}; }
