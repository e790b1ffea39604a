// What differs between the two colours, as a traits record on the colour, so that one function
// template serves both: `template <uint8_t Us> ... Side<Us>::pieces(board)`. The board keeps a
// set of named fields per colour; the traits pick them. Scores stay from white's side: white
// raises a score, black lowers it.
#pragma once

#include <cstdint>

#include "board/board.h"

template <uint8_t Us>
struct Side;

template <>
struct Side<WHITE> {
    static constexpr uint8_t us = WHITE;
    static constexpr uint8_t them = BLACK;
    static constexpr int forward = 8;  // a pawn's step, in squares
    static constexpr int back_rank = 0;  // rank index of the home rank
    static constexpr int sign = 1;  // which way a better score for this side points

    static Bitboard& occupancy(Board& b) { return b.all_white_piece; }
    static Bitboard occupancy(const Board& b) { return b.all_white_piece; }
    static Bitboard* pieces(Board& b) { return b.white_piece; }
    static const Bitboard* pieces(const Board& b) { return b.white_piece; }
    static uint8_t* names(Board& b) { return b.white_name_from_coord; }
    static const uint8_t* names(const Board& b) { return b.white_name_from_coord; }
    static uint16_t& material(Board& b) { return b.value_white_material; }
    static uint16_t material(const Board& b) { return b.value_white_material; }
};

template <>
struct Side<BLACK> {
    static constexpr uint8_t us = BLACK;
    static constexpr uint8_t them = WHITE;
    static constexpr int forward = -8;
    static constexpr int back_rank = 7;
    static constexpr int sign = -1;

    static Bitboard& occupancy(Board& b) { return b.all_black_piece; }
    static Bitboard occupancy(const Board& b) { return b.all_black_piece; }
    static Bitboard* pieces(Board& b) { return b.black_piece; }
    static const Bitboard* pieces(const Board& b) { return b.black_piece; }
    static uint8_t* names(Board& b) { return b.black_name_from_coord; }
    static const uint8_t* names(const Board& b) { return b.black_name_from_coord; }
    static uint16_t& material(Board& b) { return b.value_black_material; }
    static uint16_t material(const Board& b) { return b.value_black_material; }
};

// The colour that is not C.
template <uint8_t C>
constexpr uint8_t opponent = Side<C>::them;
