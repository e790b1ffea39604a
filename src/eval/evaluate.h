// Static evaluation: the positional score from white's point of view, material excluded.
// The static score of a position is material[WHITE] - material[BLACK] + evaluate.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "io/calling_convention.h"

HOT_CALL int32_t evaluate(const Board& board);

inline int32_t material_balance(const Board& board) {
    return static_cast<int32_t>(board.material[WHITE]) - static_cast<int32_t>(board.material[BLACK]);
}

inline int32_t static_score(const Board& board) { return material_balance(board) + evaluate(board); }
