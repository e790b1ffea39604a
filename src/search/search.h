// Alpha-beta search over the one board, written once per colour: white maximises, black
// minimises, every score is from white's side and the window is handed down unchanged.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/rules.h"
#include "io/calling_convention.h"
#include "search/score.h"
#include "search/state.h"

// What a node knows of itself on entry, as bits of Node::flags.
enum NodeFlag : uint8_t {
    pv_node = 1,     // on the principal variation: searched with the full window, records its line
    in_check = 2,    // the side to move is in check
    after_null = 4,  // a null move was made on the line above
};

// A node besides its window: its depth limit (the horizon is at ply == limit), its distance from
// the root, the kind of the move that led to it, and its NodeFlag bits.
struct Node {
    int limit;
    int ply;
    uint32_t last_kind;
    uint8_t flags;
    bool has(NodeFlag flag) const { return (flags & flag) != 0; }
};

// The check extension: a child whose side to move is in check is searched one ply deeper.
constexpr int child_limit_of(int limit, bool child_in_check) { return child_in_check ? limit + 1 : limit; }

// The flag when the condition holds, else none.
constexpr uint8_t flag_if(bool condition, NodeFlag flag) { return condition ? flag : 0; }

// One node of colour Us (the side to move) with the window under the rules: the position's score,
// from white's side.
template <Colour Us, class Rules = ExactRules>
HOT_CALL int32_t search(SearchState& state, Board& board, Window window, Node node);

// Null-move pruning at a node of colour Us: a score that ends the node, or no_score.
template <Colour Us, class Rules = ExactRules>
HOT_CALL int32_t null_move(SearchState& state, Board& board, Window window, Node node);
