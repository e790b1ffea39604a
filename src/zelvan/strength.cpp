#include "zelvan/strength.h"

#include <cmath>

#include "search/score.h"

namespace {

// The weakening at the Elo figures it was calibrated at (in games against stockfish at the same
// UCI_Elo, 10 s + 0.1 s: docs/strength.md), and at the top of the range, which is never played
// weakened. Between two of them the node budget is interpolated geometrically, the fall-off and
// the loss limit (centipawns) linearly.
struct StrengthPoint {
    int elo;
    double nodes;
    double temperature;
    double most_loss;
};
constexpr StrengthPoint calibrated[] = {
    {weakest_elo, 5000, 100, 260},
    {1600, 62500, 63.1818, 161.818},
    {1800, 790000, 18.5, 61},
    {full_strength_elo, 2000000, 1, 20},
};
constexpr int calibrated_count = sizeof calibrated / sizeof calibrated[0];

// The two points around the Elo and how far it is from the first to the second (0 to 1).
struct Between {
    const StrengthPoint* low;
    const StrengthPoint* high;
    double share;
};

Between between(int elo) {
    const int e = elo < weakest_elo ? weakest_elo : elo > full_strength_elo ? full_strength_elo : elo;
    int i = 0;
    while (i + 2 < calibrated_count && e >= calibrated[i + 1].elo) ++i;
    const StrengthPoint& low = calibrated[i];
    const StrengthPoint& high = calibrated[i + 1];
    return {&low, &high, static_cast<double>(e - low.elo) / (high.elo - low.elo)};
}

// A 64-bit mix of the seed and the key (splitmix64's finaliser): every bit of both reaches every
// bit of the result.
uint64_t mixed(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

int playing_elo(const StrengthSettings& strength) {
    if (strength.limit_strength) return strength.elo < full_strength_elo ? strength.elo : full_strength_elo;
    // Skill Level: 0 is the weakest Elo, 20 full strength, evenly between.
    return weakest_elo + strength.skill_level * (full_strength_elo - weakest_elo) / most_skill_level;
}

uint64_t strength_node_budget(int elo) {
    const Between b = between(elo);
    return static_cast<uint64_t>(b.low->nodes * std::pow(b.high->nodes / b.low->nodes, b.share));
}

int32_t strength_most_loss(int elo) {
    const Between b = between(elo);
    return static_cast<int32_t>(b.low->most_loss + (b.high->most_loss - b.low->most_loss) * b.share);
}

double strength_temperature(int elo) {
    const Between b = between(elo);
    return b.low->temperature + (b.high->temperature - b.low->temperature) * b.share;
}

int choose_ranked_move(const RootRanking& ranking, Colour side, int elo, uint32_t seed, uint64_t key) {
    if (ranking.count <= 1) return 0;
    const int32_t best = seen_by(side, ranking.moves[0].score);
    const int32_t most_loss = strength_most_loss(elo);
    const double temperature = strength_temperature(elo);
    double weights[most_ranked_moves];
    double sum = 0;
    for (int i = 0; i < ranking.count; ++i) {
        const int32_t loss = best - seen_by(side, ranking.moves[i].score);
        weights[i] = loss > most_loss ? 0.0 : std::exp(-static_cast<double>(loss) / temperature);
        sum += weights[i];
    }
    // A uniform draw in [0, sum) from the top 53 bits of the mix.
    const double draw = static_cast<double>(mixed(key ^ mixed(seed)) >> 11) * 0x1.0p-53 * sum;
    double below = 0;
    for (int i = 0; i < ranking.count; ++i) {
        below += weights[i];
        if (draw < below) return i;
    }
    return 0;
}
