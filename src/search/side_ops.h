// The board operations of one colour under one name, for the search's colour templates.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/generate.h"
#include "board/make_move.h"

// Left undefined on purpose of the two specialisations below: a value other than WHITE or BLACK
// fails to compile as soon as a member is used.
template <uint8_t Us>
struct SideOps;

template <>
struct SideOps<WHITE> {
    // Captures go in before quiet moves, so both kinds share one list in that order.
    static void generate(MoveList& list, const Board& b) {
        generate_captures_white(list, b);
        generate_quiet_white(list, b);
    }
    static void generate_captures(MoveList& list, const Board& b) { generate_captures_white(list, b); }
    // Plays moves[i]; undo is filled here and must reach unmake unchanged, with the same i and
    // moves.
    static void make(Board& b, uint8_t i, MoveUndo& undo, const Move* moves) { make_move_white(b, i, undo, moves); }
    static void unmake(Board& b, uint8_t i, const MoveUndo& undo, const Move* moves) {
        unmake_move_white(b, i, undo, moves);
    }
    // Asks about this side's own king: after make, true means the move was illegal. For check
    // given to the opponent, ask the other colour's specialisation.
    static bool king_attacked(const Board& b) { return white_king_attacked(b) != 0; }
    static Bitboard exposing_lines(const Board& b) { return white_exposing_lines(b); }
    // The child's depth limit and check state when this side's king is attacked after the move.
    static void extend_if_in_check(const Board& b, uint8_t depth, uint8_t& new_depth, uint8_t& in_check) {
        extend_if_white_in_check(b, depth, new_depth, in_check);
    }
};

// Must keep the same member names and signatures as WHITE, since nothing but a template's use of
// both checks that they match.
template <>
struct SideOps<BLACK> {
    static void generate(MoveList& list, const Board& b) {
        generate_captures_black(list, b);
        generate_quiet_black(list, b);
    }
    static void generate_captures(MoveList& list, const Board& b) { generate_captures_black(list, b); }
    static void make(Board& b, uint8_t i, MoveUndo& undo, const Move* moves) { make_move_black(b, i, undo, moves); }
    static void unmake(Board& b, uint8_t i, const MoveUndo& undo, const Move* moves) {
        unmake_move_black(b, i, undo, moves);
    }
    static bool king_attacked(const Board& b) { return black_king_attacked(b) != 0; }
    static Bitboard exposing_lines(const Board& b) { return black_exposing_lines(b); }
    // Results come back through new_depth and in_check; depth is passed by value and stays as it
    // was.
    static void extend_if_in_check(const Board& b, uint8_t depth, uint8_t& new_depth, uint8_t& in_check) {
        extend_if_black_in_check(b, depth, new_depth, in_check);
    }
};
