// Win, draw and loss chances of a score, from a model fitted on zelvan's own games
// (tools/wdl/fit_wdl.py): the chance of a win is a logistic curve in the (bent) score, centred
// at a point and with a width that both depend on the material left on the board; a loss is the
// mirror image, a draw the rest.
#pragma once

#include <cstdint>

#include "board/board.h"

struct WinDrawLoss {
    int win;   // per mille, for the side the score is seen by
    int draw;
    int loss;  // the three sum to 1000
};

// The material that stands for the game's phase: pawns 1, knights and bishops 3, rooks 5,
// queens 9, both sides together (78 at the start).
int phase_material(const Board& board);

// The chances of a score in centipawns, seen by the side it is good for when positive.
WinDrawLoss wdl_of_score(int32_t centipawns, int material);

// The chances of a mate score: certain for the side that mates.
WinDrawLoss wdl_of_mate(bool mating);
