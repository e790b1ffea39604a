// Quiescence search: captures and promotions only, stand-pat on the static score, delta pruning
// by leaving whole kinds of targets out of the squares the capture generator may take on, king
// captures scored as mates.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/rules.h"
#include "io/calling_convention.h"
#include "search/score.h"
#include "search/state.h"

// The capture search of a node of colour Us at the horizon, with the window from white's side.
// records_line: the node is on the principal variation and records the line of its score.
template <Colour Us, class Rules = ExactRules>
HOT_CALL int32_t quiesce(SearchState& state, Board& board, Window window, int ply, bool records_line);
