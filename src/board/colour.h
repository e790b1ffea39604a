// What differs between the two colours, as a traits record on the colour, so that one function
// template serves both: `template <Colour Us> ... Side<Us>::forward`. The board's own fields are
// indexed by the colour (board.pieces[Us]); the traits hold the directions, the home rank and the
// pawn tables. Scores stay from white's side: white raises a score, black lowers it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/board.h"
#include "board/tables.h"

template <Colour Us>
struct Side {
    static constexpr bool white = Us == WHITE;
    static constexpr int forward = white ? 8 : -8;  // a pawn's step, in squares
    static constexpr int back_rank = white ? 0 : 7;  // rank index of the home rank
    static constexpr int sign = white ? 1 : -1;      // which way a better score for this side points

    // The squares a pawn of this colour captures from each square.
    static constexpr const SquareTable& pawn_captures = white ? white_pawn_captures : black_pawn_captures;
    // The squares of the enemy pawns that attack this colour's king on each square. Deliberate:
    // black's is not the mirror image of white's table. It starts at square 14, so a black king
    // on a2..f2 finds no white pawn on the first rank attacking it, one on g2 or h2 does.
    static constexpr const SquareTable& pawns_attacking_king = white ? black_pawns_attacking : white_pawns_attacking;
};

// A colour as a type: the argument with which with_colour calls a generic lambda.
template <Colour C>
using ColourTag = std::integral_constant<Colour, C>;

// Calls visit with ColourTag<WHITE> or ColourTag<BLACK> as the colour given at run time, so that
// a generic lambda reaches that colour's template: with_colour(side, [&](auto us) { f<us()>(); }).
template <typename Visit>
inline decltype(auto) with_colour(Colour side, Visit&& visit) {
    if (side == WHITE) return visit(ColourTag<WHITE>{});
    return visit(ColourTag<BLACK>{});
}

// Calls visit with ColourTag<WHITE>, then with ColourTag<BLACK>: a body written once for both
// colours, white's first.
template <typename Visit>
inline void for_both_colours(Visit&& visit) {
    visit(ColourTag<WHITE>{});
    visit(ColourTag<BLACK>{});
}

// The square of file `file` on C's home rank (a1 = 0 for white, a8 = 56 for black).
template <Colour C>
constexpr int home_square(int file) {
    return 8 * Side<C>::back_rank + file;
}

// C's rank r counted from its home rank (0) towards the opponent's (7), as a rank index; the same
// mapping turns a rank index into C's count.
template <Colour C>
constexpr int relative_rank_index(int r) {
    return C == WHITE ? r : 7 - r;
}

// The rank of a square counted from C's home rank.
template <Colour C>
constexpr int relative_rank(int square) {
    return relative_rank_index<C>(square >> 3);
}
