// Quiescence search: captures and promotions only, stand-pat on the static score, delta pruning
// by leaving whole kinds of targets out of the squares the capture generator may take on, king
// captures scored as mates.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/state.h"

// The capture search of a node of colour Us at the horizon, with the window (alpha, beta), from
// white's side. line_flag: record the line of the returned score in the principal variation.
template <Colour Us>
int32_t quiesce(SearchState& state, Board& board, int32_t alpha, int32_t beta, int ply, bool line_flag);
