// Alpha-beta search over the one board, written once per colour: white maximises, black
// minimises, every score is from white's side and the window is handed down unchanged.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/score.h"
#include "search/state.h"

// Margins of the static cutoff by remaining depth.
constexpr int32_t static_margin[8] = {130, 130, 300, 300, 300, 300, 300, 300};

// One node of colour Us (the side to move) with the window (alpha, beta) and the depth limit:
// the position's score, from white's side. pv_node: the node is on the principal variation and
// records its line; in_check: the side to move is in check; null_done: a null move was made
// on the line above.
template <Colour Us>
int32_t search(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
               uint32_t last_kind, bool pv_node, bool in_check, bool null_done);

// Null-move pruning: a score that ends the node, or no_score.
template <Colour Us>
int32_t null_move(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                  uint32_t last_kind, bool pv_node, bool in_check, bool null_done, uint8_t child_ply,
                  uint64_t node_key);
