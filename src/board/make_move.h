// Making and taking back a move on the board. The key is not touched: callers update it
// incrementally after the make and put the saved key back after the unmake. The operations run
// for every move of the search, so they are defined here, to be inlined where they are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/board.h"
#include "board/colour.h"
#include "board/move.h"
#include "board/rules.h"
#include "board/tables.h"

// Steps shared by the four operations.
namespace make_move_steps {

// The eight fields stand in the board in the order of MoveUndo, so they are copied in one piece.
static_assert(sizeof(MoveUndo) == 8 && offsetof(Board, castling) + sizeof(Board::castling) - offsetof(Board, side_to_move) == 8,
              "the side to move, en passant and castling fields are consecutive bytes");
inline void save_undo(const Board& board, MoveUndo& undo) { std::memcpy(&undo, &board.side_to_move, sizeof undo); }

// The steps below reach a colour's piece sets through a plain pointer (`pieces[p]`) rather than
// as `b.pieces[C][p]`: the compiler then keeps fewer values in registers across the stores, which
// the 32-bit target, with its few registers, would otherwise pay for in spills (4 % more
// instructions in its perft).

// Moving a piece of colour C from one square to another, by its type on the from-square,
// which it returns (the type now on the to-square, as the two squares always differ).
template <Colour C>
inline uint8_t shift_piece(Board& b, int from, int to) {
    uint8_t* const types = b.type_on[C];
    const uint8_t p = types[from];
    const Bitboard both = square_bit[from] | square_bit[to];
    b.occupancy[C] ^= both;
    Bitboard* const pieces = b.pieces[C];
    pieces[p] ^= both;
    types[to] = p;
    types[from] = 0;
    return p;
}

// Taking a piece off the board, with its material.
template <Colour C>
inline void remove_piece(Board& b, int s) {
    uint8_t* const types = b.type_on[C];
    const uint8_t q = types[s];
    b.occupancy[C] ^= square_bit[s];
    Bitboard* const pieces = b.pieces[C];
    pieces[q] ^= square_bit[s];
    b.material[C] = static_cast<uint16_t>(b.material[C] - piece_value[q]);
    types[s] = 0;
}

// Putting a piece of a given type on a square, without material.
template <Colour C>
inline void put_piece(Board& b, uint32_t type, int s) {
    b.type_on[C][s] = static_cast<uint8_t>(type);
    Bitboard* const pieces = b.pieces[C];
    pieces[type] ^= square_bit[s];
    b.occupancy[C] ^= square_bit[s];
}

// Taking a piece off the board, without material.
template <Colour C>
inline void take_piece(Board& b, int s) {
    uint8_t* const types = b.type_on[C];
    const uint8_t q = types[s];
    b.occupancy[C] ^= square_bit[s];
    Bitboard* const pieces = b.pieces[C];
    pieces[q] ^= square_bit[s];
    types[s] = 0;
}

inline void add_material(uint16_t& sum, int amount) { sum = static_cast<uint16_t>(sum + amount); }

// The square a castling rook stands on: a corner, or in Chess960 the square the board names.
template <Colour C, class Rules>
inline int castling_rook_square(const Board& b, int wing) {
    if constexpr (Rules::chess960) return b.castling_rook[C][wing];
    return home_square<C>(wing == king_side ? 7 : 0);
}

// Rights lost when the mover's king or rook of type p leaves its square.
template <Colour C, class Rules>
inline void rights_after_move(Board& b, uint8_t p, int from) {
    if (p == KING) {
        b.castling[C][queen_side] = b.castling[C][king_side] = 0;
    } else if (p == ROOK) {
        if (from == castling_rook_square<C, Rules>(b, queen_side)) b.castling[C][queen_side] = 0;
        if (from == castling_rook_square<C, Rules>(b, king_side)) b.castling[C][king_side] = 0;
    }
}

// A rook of colour C captured on its home square takes C's right with it.
template <Colour C, class Rules>
inline void rights_after_capture(Board& b, uint32_t captured, int to) {
    if (captured != ROOK) return;
    if (to == castling_rook_square<C, Rules>(b, queen_side)) b.castling[C][queen_side] = 0;
    if (to == castling_rook_square<C, Rules>(b, king_side)) b.castling[C][king_side] = 0;
}

// The king's and the rook's squares after castling to a wing: g and f, or c and d.
template <Colour C>
constexpr int castled_king_square(int wing) {
    return home_square<C>(wing == king_side ? 6 : 2);
}
template <Colour C>
constexpr int castled_rook_square(int wing) {
    return home_square<C>(wing == king_side ? 5 : 3);
}

// Chess960 castling, written as the king taking its own rook: both leave their squares before
// either lands, as the king's target may be the rook's square or the other way round.
template <Colour C>
inline void castle_chess960(Board& b, int wing, int king, int rook) {
    take_piece<C>(b, king);
    take_piece<C>(b, rook);
    put_piece<C>(b, KING, castled_king_square<C>(wing));
    put_piece<C>(b, ROOK, castled_rook_square<C>(wing));
    b.castling[C][queen_side] = b.castling[C][king_side] = 0;
}

template <Colour C>
inline void uncastle_chess960(Board& b, int wing, int king, int rook) {
    take_piece<C>(b, castled_king_square<C>(wing));
    take_piece<C>(b, castled_rook_square<C>(wing));
    put_piece<C>(b, KING, king);
    put_piece<C>(b, ROOK, rook);
}

// Taking a move back restores the en passant and castling fields of the undo record as a whole,
// with the mover as the side to move: the make changes only fields among them, and every move
// made after it has been taken back, so the fields that the make left alone still hold the
// values of the record. The word is put together in a register and written in one piece; the
// side to move is its first, lowest byte on this little-endian target.
inline void restore_undo(Board& board, const MoveUndo& undo, Colour mover) {
    uint64_t fields;
    std::memcpy(&fields, &undo, sizeof fields);
    fields = (fields & ~uint64_t{0xff}) | mover;
    std::memcpy(&board.side_to_move, &fields, sizeof fields);
}

}  // namespace make_move_steps

// The operations on a move word, for the mover Us under the rules (a Chess960 castling's
// to-square is its rook's). A caller that keeps the word in hand (perft)
// passes it, so that the take-back does not read it again from the list after the make's stores.
// They are always inlined where they are called: each is above the inliner's size limits, which
// it lets pass only for a function with a single caller, and perft calls each from two places
// (its checked and its plain count).
template <Colour Us, class Rules = ExactRules>
[[gnu::always_inline]] inline void make_move(Board& b, Move m, MoveUndo& undo) {
    using namespace make_move_steps;
    constexpr Colour Them = opponent(Us);
    constexpr int forward = Side<Us>::forward;
    const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
    const uint32_t captured = move_captured(m), kind = move_kind(m);
    save_undo(b, undo);
    b.side_to_move = Them;
    b.en_passant_possible = 0;
    switch (kind) {
    case kind_quiet: {
        const uint8_t p = shift_piece<Us>(b, from, to);
        if (p == PAWN && to - from == 2 * forward) {
            const int passed = from + forward;
            b.en_passant_possible = 1;
            b.en_passant_file = static_cast<uint8_t>(passed & 7);
            b.en_passant_rank = static_cast<uint8_t>(passed >> 3);
        }
        rights_after_move<Us, Rules>(b, p, from);
        break;
    }
    case kind_capture:
        remove_piece<Them>(b, to);
        rights_after_move<Us, Rules>(b, shift_piece<Us>(b, from, to), from);
        rights_after_capture<Them, Rules>(b, captured, to);
        break;
    case kind_castling_queen_side:
        if constexpr (Rules::chess960) {
            castle_chess960<Us>(b, queen_side, from, to);
            break;
        }
        shift_piece<Us>(b, from, to);
        shift_piece<Us>(b, home_square<Us>(0), home_square<Us>(3));
        b.castling[Us][queen_side] = b.castling[Us][king_side] = 0;
        break;
    case kind_castling_king_side:
        if constexpr (Rules::chess960) {
            castle_chess960<Us>(b, king_side, from, to);
            break;
        }
        shift_piece<Us>(b, from, to);
        shift_piece<Us>(b, home_square<Us>(7), home_square<Us>(5));
        b.castling[Us][queen_side] = b.castling[Us][king_side] = 0;
        break;
    case kind_en_passant:
        shift_piece<Us>(b, from, to);
        take_piece<Them>(b, to - forward);
        add_material(b.material[Them], -100);
        break;
    case kind_promotion_knight:
    case kind_promotion_bishop:
    case kind_promotion_rook:
    case kind_promotion_queen:
        take_piece<Us>(b, from);
        put_piece<Us>(b, promotion_piece(kind), to);
        add_material(b.material[Us], piece_value[promotion_piece(kind)] - 100);
        break;
    case kind_capture_promotion_knight:
    case kind_capture_promotion_bishop:
    case kind_capture_promotion_rook:
    case kind_capture_promotion_queen:
        remove_piece<Them>(b, to);
        take_piece<Us>(b, from);
        put_piece<Us>(b, promotion_piece(kind), to);
        add_material(b.material[Us], piece_value[promotion_piece(kind)] - 100);
        rights_after_capture<Them, Rules>(b, captured, to);
        break;
    default:
        break;
    }
    b.occupied = b.occupancy[WHITE] | b.occupancy[BLACK];
}

template <Colour Us, class Rules = ExactRules>
[[gnu::always_inline]] inline void unmake_move(Board& b, Move m, const MoveUndo& undo) {
    using namespace make_move_steps;
    constexpr Colour Them = opponent(Us);
    const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
    const uint32_t captured = move_captured(m), kind = move_kind(m);
    restore_undo(b, undo, Us);
    switch (kind) {
    case kind_quiet:
        shift_piece<Us>(b, to, from);
        break;
    case kind_capture:
        shift_piece<Us>(b, to, from);
        put_piece<Them>(b, captured, to);
        add_material(b.material[Them], piece_value[captured]);
        break;
    case kind_castling_queen_side:
        if constexpr (Rules::chess960) {
            uncastle_chess960<Us>(b, queen_side, from, to);
            break;
        }
        shift_piece<Us>(b, to, from);
        shift_piece<Us>(b, home_square<Us>(3), home_square<Us>(0));
        break;
    case kind_castling_king_side:
        if constexpr (Rules::chess960) {
            uncastle_chess960<Us>(b, king_side, from, to);
            break;
        }
        shift_piece<Us>(b, to, from);
        shift_piece<Us>(b, home_square<Us>(5), home_square<Us>(7));
        break;
    case kind_en_passant:
        shift_piece<Us>(b, to, from);
        put_piece<Them>(b, captured, to - Side<Us>::forward);
        add_material(b.material[Them], 100);
        break;
    case kind_promotion_knight:
    case kind_promotion_bishop:
    case kind_promotion_rook:
    case kind_promotion_queen:
        add_material(b.material[Us], -(piece_value[b.type_on[Us][to]] - 100));
        take_piece<Us>(b, to);
        put_piece<Us>(b, PAWN, from);
        break;
    case kind_capture_promotion_knight:
    case kind_capture_promotion_bishop:
    case kind_capture_promotion_rook:
    case kind_capture_promotion_queen:
        add_material(b.material[Us], -(piece_value[b.type_on[Us][to]] - 100));
        take_piece<Us>(b, to);
        put_piece<Us>(b, PAWN, from);
        put_piece<Them>(b, captured, to);
        add_material(b.material[Them], piece_value[captured]);
        break;
    default:
        break;
    }
    b.occupied = b.occupancy[WHITE] | b.occupancy[BLACK];
}
