// Playing strength below zelvan's full strength: UCI_LimitStrength with UCI_Elo, or Skill Level.
// A weakened search differs from the full one in three ways, all sized by one Elo figure:
//   - a node budget per move, from 5 000 nodes at the weakest to 790 000 at 1800;
//   - several root lines ranked with exact scores (strength_lines), of which the move played is
//     drawn at random, a line's chance falling off with how far it scores below the best one
//     (the lower the Elo, the more slowly);
//   - a limit on that loss, so that the higher levels never give away more than a pawn or so
//     and even the lowest never leaves a mate or a queen en prise when the best line does not.
// The draw is reproducible: it depends on the seed option, the position's key and nothing else,
// so the same game replayed with the same settings gets the same moves.
// At full strength (neither set, or an Elo at the top of the range) nothing of this applies and
// the search is the exact programs'.
#pragma once

#include <cstdint>

#include "board/colour.h"
#include "search/root_ranking.h"

// The Elo range, on the scale of the rating lists' UCI_Elo settings (stockfish's levels).
// The top is zelvan's full strength at 10+0.1 on that scale.
constexpr int weakest_elo = 1350;
constexpr int full_strength_elo = 1900;
constexpr int most_skill_level = 20;
constexpr int64_t most_strength_seed = 2147483647;

struct StrengthSettings {
    bool limit_strength = false;          // UCI_LimitStrength
    int elo = full_strength_elo;          // UCI_Elo, used when limit_strength is on
    int skill_level = most_skill_level;   // Skill Level, used when limit_strength is off
    uint32_t seed = 0;                    // Strength Seed
};

// The Elo the settings ask for (full_strength_elo: full strength).
int playing_elo(const StrengthSettings& strength);

// Whether the settings weaken the search at all.
inline bool weakened(const StrengthSettings& strength) { return playing_elo(strength) < full_strength_elo; }

// The root lines a weakened search ranks, and its node budget for one move.
constexpr int strength_lines = 4;
uint64_t strength_node_budget(int elo);

// The largest loss (centipawns below the best line) a move may have to be played at this Elo,
// and the fall-off of the draw: a line d centipawns below the best is drawn with a weight
// exp(-d / temperature).
int32_t strength_most_loss(int elo);
double strength_temperature(int elo);

// Draws the move to play from the ranking (best first for the side to move): its index. The
// ranking's scores are white's view; side is the side to move; key the position's key.
int choose_ranked_move(const RootRanking& ranking, Colour side, int elo, uint32_t seed, uint64_t key);
