// Alpha-beta search over the one board, written once per colour: white maximises, black
// minimises, every score is from white's side and the window is handed down unchanged.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/state.h"

constexpr int32_t infinity_score = 9999999;
constexpr int32_t mate_score = 1000000;
constexpr int32_t mate_ply_step = 1000;

// Margins of the static cutoff by remaining depth.
constexpr int32_t static_margin[8] = {130, 130, 300, 300, 300, 300, 300, 300};

int32_t search_white(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                     uint32_t last_kind, uint8_t pv_node, uint8_t in_check, uint8_t null_done);
int32_t search_black(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                     uint32_t last_kind, uint8_t pv_node, uint8_t in_check, uint8_t null_done);

// Null-move pruning: a score that ends the node, or no_score.
int32_t null_move_white(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                        uint32_t last_kind, uint8_t pv_node, uint8_t in_check, uint8_t null_done, uint8_t child_ply,
                        uint64_t node_key);
int32_t null_move_black(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t limit, uint8_t ply,
                        uint32_t last_kind, uint8_t pv_node, uint8_t in_check, uint8_t null_done, uint8_t child_ply,
                        uint64_t node_key);
