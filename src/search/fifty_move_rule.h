// The fifty-move rule as zelvan's search keeps it: the half-move clock of every position on the
// line being searched (SearchState::rule_clock), counted on from the root's, and what a score
// stored in the table may depend on.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "search/state.h"

// A position reached with the clock at this count is a draw, unless it is mate.
constexpr int32_t fifty_move_clock = 100;

// The clock after a move: back to 0 after a pawn move or a capture (en passant and promotions
// included), one more after any other move.
inline int32_t clock_after(int32_t clock, Move move) {
    return move_piece(move) == PAWN || move_captured(move) != 0 ? 0 : clock + 1;
}

// The table's key does not hold the clock: a score found where some line of the node could reach
// the clock of a draw depends on the clock, and a node that can reach it could take a score
// found at a lower clock that its own lines would end in a draw. So such a node neither takes a
// stored score nor stores its own. The depth left bounds the lines but for their check
// extensions; beyond the horizon the capture search only makes captures and promotions, which
// set the clock back. Without the rule every node may use the table.
template <class Rules>
inline bool scores_without_clock(const SearchState& state, int ply, int limit) {
    if constexpr (Rules::fifty_move_rule) return state.rule_clock[ply] + (limit - ply) < fifty_move_clock;
    return true;
}
