// Quiescence search: captures and promotions only, stand-pat on the static score, delta pruning
// by leaving whole kinds of targets out of the squares the capture generator may take on, king
// captures scored as mates.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/state.h"

// line_flag: record the line of the returned score in the principal variation.
int32_t quiesce_white(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t ply, uint8_t line_flag);
int32_t quiesce_black(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t ply, uint8_t line_flag);

template <uint8_t Us>
inline int32_t quiesce(SearchState& state, Board& board, int32_t alpha, int32_t beta, uint8_t ply, bool line_flag) {
    if constexpr (Us == WHITE) return quiesce_white(state, board, alpha, beta, ply, line_flag);
    else return quiesce_black(state, board, alpha, beta, ply, line_flag);
}
