// Pseudo-legal move generation. The capture generator resets the list and writes captures,
// en passant captures and promotions with their sort keys; the quiet generator appends the
// remaining moves behind them. The capture generator takes the squares whose pieces may be
// captured: the opponent's whole occupancy, or a part of it for the capture search.
#pragma once

#include "board/board.h"
#include "board/colour.h"
#include "board/move.h"
#include "board/rules.h"
#include "io/calling_convention.h"

// For the side Us; defined for WHITE and BLACK. The quiet moves castle as in standard chess
// (the king two squares towards a corner's rook), or with Chess960 as the king taking its own
// rook: a move from the king's square to the rook's, after its own moves.
template <Colour Us>
HOT_CALL void generate_captures(MoveList& list, const Board& board, Bitboard targets);
template <Colour Us, bool Chess960 = false>
HOT_CALL void generate_quiet(MoveList& list, const Board& board);

extern template HOT_CALL void generate_captures<WHITE>(MoveList& list, const Board& board, Bitboard targets);
extern template HOT_CALL void generate_captures<BLACK>(MoveList& list, const Board& board, Bitboard targets);
extern template HOT_CALL void generate_quiet<WHITE>(MoveList& list, const Board& board);
extern template HOT_CALL void generate_quiet<BLACK>(MoveList& list, const Board& board);
extern template HOT_CALL void generate_quiet<WHITE, true>(MoveList& list, const Board& board);
extern template HOT_CALL void generate_quiet<BLACK, true>(MoveList& list, const Board& board);

// Captures followed by quiet moves for the side Us, under the rules.
template <Colour Us, class Rules = ExactRules>
HOT_CALL inline void generate_moves(MoveList& list, const Board& board) {
    generate_captures<Us>(list, board, board.occupancy[opponent(Us)]);
    generate_quiet<Us, Rules::chess960>(list, board);
}

// The same for the side to move.
template <class Rules = ExactRules>
inline void generate_all_moves(MoveList& list, const Board& board) {
    with_colour(board.side_to_move, [&](auto us) { generate_moves<us(), Rules>(list, board); });
}

