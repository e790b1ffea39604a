// Making and taking back a move on the board. The key is not touched: callers update it
// incrementally after the make and put the saved key back after the unmake. The operations run
// for every move of the search, so they are defined here, to be inlined where they are used.
#pragma once

#include <cstddef>
#include <cstring>

#include "board/board.h"
#include "board/move.h"
#include "board/tables.h"

// The side to move and the en passant and castling fields as they were before the move. The
// record is one aligned 8-byte word, read and written whole: a take-back writes it and the next
// make reads it straight away, which the processor serves from its store queue only when the
// read covers exactly what one write wrote.
struct alignas(8) MoveUndo {
    uint8_t colour_move;
    uint8_t taking_passage_yes;
    uint8_t taking_passage_x;
    uint8_t taking_passage_y;
    uint8_t castling_Q;
    uint8_t castling_K;
    uint8_t castling_q;
    uint8_t castling_k;
};

// Steps shared by the four operations.
namespace make_move_steps {

// The eight fields stand in the board in the order of MoveUndo, so they are copied in one piece.
static_assert(sizeof(MoveUndo) == 8 && offsetof(Board, castling_k) - offsetof(Board, colour_move) == 7,
              "the side to move, en passant and castling fields are consecutive bytes");
inline void save_undo(const Board& board, MoveUndo& undo) { std::memcpy(&undo, &board.colour_move, sizeof undo); }

// Moving a piece of one colour from one square to another, by its type on the from-square,
// which it returns (the type now on the to-square, as the two squares always differ).
inline uint8_t shift_white(Board& b, int from, int to) {
    const uint8_t p = b.white_name_from_coord[from];
    const Bitboard both = square_bit[from] | square_bit[to];
    b.all_white_piece ^= both;
    b.white_piece[p] ^= both;
    b.white_name_from_coord[to] = p;
    b.white_name_from_coord[from] = 0;
    return p;
}

inline uint8_t shift_black(Board& b, int from, int to) {
    const uint8_t p = b.black_name_from_coord[from];
    const Bitboard both = square_bit[from] | square_bit[to];
    b.all_black_piece ^= both;
    b.black_piece[p] ^= both;
    b.black_name_from_coord[to] = p;
    b.black_name_from_coord[from] = 0;
    return p;
}

// Taking a piece off the board, with its material.
inline void remove_white(Board& b, int s) {
    const uint8_t q = b.white_name_from_coord[s];
    b.all_white_piece ^= square_bit[s];
    b.white_piece[q] ^= square_bit[s];
    b.value_white_material = static_cast<uint16_t>(b.value_white_material - piece_value[q]);
    b.white_name_from_coord[s] = 0;
}

inline void remove_black(Board& b, int s) {
    const uint8_t q = b.black_name_from_coord[s];
    b.all_black_piece ^= square_bit[s];
    b.black_piece[q] ^= square_bit[s];
    b.value_black_material = static_cast<uint16_t>(b.value_black_material - piece_value[q]);
    b.black_name_from_coord[s] = 0;
}

// Putting a piece of a given type on a square, without material.
inline void put_white(Board& b, uint32_t type, int s) {
    b.white_name_from_coord[s] = static_cast<uint8_t>(type);
    b.white_piece[type] ^= square_bit[s];
    b.all_white_piece ^= square_bit[s];
}

inline void put_black(Board& b, uint32_t type, int s) {
    b.black_name_from_coord[s] = static_cast<uint8_t>(type);
    b.black_piece[type] ^= square_bit[s];
    b.all_black_piece ^= square_bit[s];
}

inline void take_white(Board& b, int s) {
    const uint8_t q = b.white_name_from_coord[s];
    b.all_white_piece ^= square_bit[s];
    b.white_piece[q] ^= square_bit[s];
    b.white_name_from_coord[s] = 0;
}

inline void take_black(Board& b, int s) {
    const uint8_t q = b.black_name_from_coord[s];
    b.all_black_piece ^= square_bit[s];
    b.black_piece[q] ^= square_bit[s];
    b.black_name_from_coord[s] = 0;
}

inline void add_material(uint16_t& sum, int amount) { sum = static_cast<uint16_t>(sum + amount); }

// Rights lost when the mover's king or rook of type p leaves its square.
inline void white_rights_after_move(Board& b, uint8_t p, int from) {
    if (p == KING) {
        b.castling_Q = b.castling_K = 0;
    } else if (p == ROOK) {
        if (from == 0) b.castling_Q = 0;
        if (from == 7) b.castling_K = 0;
    }
}

inline void black_rights_after_move(Board& b, uint8_t p, int from) {
    if (p == KING) {
        b.castling_q = b.castling_k = 0;
    } else if (p == ROOK) {
        if (from == 56) b.castling_q = 0;
        if (from == 63) b.castling_k = 0;
    }
}

// A rook captured on its home square takes the opponent's right with it.
inline void black_rights_after_capture(Board& b, uint32_t captured, int to) {
    if (captured != ROOK) return;
    if (to == 56) b.castling_q = 0;
    if (to == 63) b.castling_k = 0;
}

inline void white_rights_after_capture(Board& b, uint32_t captured, int to) {
    if (captured != ROOK) return;
    if (to == 0) b.castling_Q = 0;
    if (to == 7) b.castling_K = 0;
}

// Taking a move back restores the en passant and castling fields of the undo record as a whole,
// with the mover as the side to move: the make changes only fields among them, and every move
// made after it has been taken back, so the fields that the make left alone still hold the
// values of the record. The word is put together in a register and written in one piece; the
// side to move is its first, lowest byte on this little-endian target.
inline void restore_undo(Board& board, const MoveUndo& undo, uint8_t mover) {
    uint64_t fields;
    std::memcpy(&fields, &undo, sizeof fields);
    fields = (fields & ~uint64_t{0xff}) | mover;
    std::memcpy(&board.colour_move, &fields, sizeof fields);
}

}  // namespace make_move_steps

// The operations on a move word. A caller that keeps the word in hand (perft) passes it, so
// that the take-back does not read it again from the list after the make's stores.
inline void make_white(Board& b, Move m, MoveUndo& undo) {
    using namespace make_move_steps;
    const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
    const uint32_t captured = move_captured(m), kind = move_kind(m);
    save_undo(b, undo);
    b.colour_move = BLACK;
    b.taking_passage_yes = 0;
    switch (kind) {
    case kind_quiet: {
        const uint8_t p = shift_white(b, from, to);
        if (p == PAWN && to - from == 16) {
            b.taking_passage_yes = 1;
            b.taking_passage_x = static_cast<uint8_t>(from & 7);
            b.taking_passage_y = static_cast<uint8_t>((from + 8) >> 3);
        }
        white_rights_after_move(b, p, from);
        break;
    }
    case kind_capture:
        remove_black(b, to);
        white_rights_after_move(b, shift_white(b, from, to), from);
        black_rights_after_capture(b, captured, to);
        break;
    case kind_castling_queen_side:
        shift_white(b, from, to);
        shift_white(b, 0, 3);
        b.castling_Q = b.castling_K = 0;
        break;
    case kind_castling_king_side:
        shift_white(b, from, to);
        shift_white(b, 7, 5);
        b.castling_Q = b.castling_K = 0;
        break;
    case kind_taking_passage:
        shift_white(b, from, to);
        take_black(b, to - 8);
        add_material(b.value_black_material, -100);
        break;
    case kind_promotion_knight:
    case kind_promotion_bishop:
    case kind_promotion_rook:
    case kind_promotion_queen:
        take_white(b, from);
        put_white(b, kind - 10, to);
        add_material(b.value_white_material, piece_value[kind - 10] - 100);
        break;
    case kind_capture_promotion_knight:
    case kind_capture_promotion_bishop:
    case kind_capture_promotion_rook:
    case kind_capture_promotion_queen:
        remove_black(b, to);
        take_white(b, from);
        put_white(b, kind - 20, to);
        add_material(b.value_white_material, piece_value[kind - 20] - 100);
        black_rights_after_capture(b, captured, to);
        break;
    default:
        break;
    }
    b.all_piece = b.all_white_piece | b.all_black_piece;
}

inline void make_black(Board& b, Move m, MoveUndo& undo) {
    using namespace make_move_steps;
    const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
    const uint32_t captured = move_captured(m), kind = move_kind(m);
    save_undo(b, undo);
    b.colour_move = WHITE;
    b.taking_passage_yes = 0;
    switch (kind) {
    case kind_quiet: {
        const uint8_t p = shift_black(b, from, to);
        if (p == PAWN && to - from == -16) {
            b.taking_passage_yes = 1;
            b.taking_passage_x = static_cast<uint8_t>((from - 8) & 7);
            b.taking_passage_y = static_cast<uint8_t>((from - 8) >> 3);
        }
        black_rights_after_move(b, p, from);
        break;
    }
    case kind_capture:
        remove_white(b, to);
        black_rights_after_move(b, shift_black(b, from, to), from);
        white_rights_after_capture(b, captured, to);
        break;
    case kind_castling_queen_side:
        shift_black(b, from, to);
        shift_black(b, 56, 59);
        b.castling_q = b.castling_k = 0;
        break;
    case kind_castling_king_side:
        shift_black(b, from, to);
        shift_black(b, 63, 61);
        b.castling_q = b.castling_k = 0;
        break;
    case kind_taking_passage:
        shift_black(b, from, to);
        take_white(b, to + 8);
        add_material(b.value_white_material, -100);
        break;
    case kind_promotion_knight:
    case kind_promotion_bishop:
    case kind_promotion_rook:
    case kind_promotion_queen:
        take_black(b, from);
        put_black(b, kind - 10, to);
        add_material(b.value_black_material, piece_value[kind - 10] - 100);
        break;
    case kind_capture_promotion_knight:
    case kind_capture_promotion_bishop:
    case kind_capture_promotion_rook:
    case kind_capture_promotion_queen:
        remove_white(b, to);
        take_black(b, from);
        put_black(b, kind - 20, to);
        add_material(b.value_black_material, piece_value[kind - 20] - 100);
        white_rights_after_capture(b, captured, to);
        break;
    default:
        break;
    }
    b.all_piece = b.all_white_piece | b.all_black_piece;
}

inline void unmake_white(Board& b, Move m, const MoveUndo& undo) {
    using namespace make_move_steps;
    const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
    const uint32_t captured = move_captured(m), kind = move_kind(m);
    restore_undo(b, undo, WHITE);
    switch (kind) {
    case kind_quiet:
        shift_white(b, to, from);
        break;
    case kind_capture:
        shift_white(b, to, from);
        put_black(b, captured, to);
        add_material(b.value_black_material, piece_value[captured]);
        break;
    case kind_castling_queen_side:
        shift_white(b, to, from);
        shift_white(b, 3, 0);
        break;
    case kind_castling_king_side:
        shift_white(b, to, from);
        shift_white(b, 5, 7);
        break;
    case kind_taking_passage:
        shift_white(b, to, from);
        put_black(b, captured, to - 8);
        add_material(b.value_black_material, 100);
        break;
    case kind_promotion_knight:
    case kind_promotion_bishop:
    case kind_promotion_rook:
    case kind_promotion_queen:
        add_material(b.value_white_material, -(piece_value[b.white_name_from_coord[to]] - 100));
        take_white(b, to);
        put_white(b, PAWN, from);
        break;
    case kind_capture_promotion_knight:
    case kind_capture_promotion_bishop:
    case kind_capture_promotion_rook:
    case kind_capture_promotion_queen:
        add_material(b.value_white_material, -(piece_value[b.white_name_from_coord[to]] - 100));
        take_white(b, to);
        put_white(b, PAWN, from);
        put_black(b, captured, to);
        add_material(b.value_black_material, piece_value[captured]);
        break;
    default:
        break;
    }
    b.all_piece = b.all_white_piece | b.all_black_piece;
}

inline void unmake_black(Board& b, Move m, const MoveUndo& undo) {
    using namespace make_move_steps;
    const int from = static_cast<int>(move_from(m)), to = static_cast<int>(move_to(m));
    const uint32_t captured = move_captured(m), kind = move_kind(m);
    restore_undo(b, undo, BLACK);
    switch (kind) {
    case kind_quiet:
        shift_black(b, to, from);
        break;
    case kind_capture:
        shift_black(b, to, from);
        put_white(b, captured, to);
        add_material(b.value_white_material, piece_value[captured]);
        break;
    case kind_castling_queen_side:
        shift_black(b, to, from);
        shift_black(b, 59, 56);
        break;
    case kind_castling_king_side:
        shift_black(b, to, from);
        shift_black(b, 61, 63);
        break;
    case kind_taking_passage:
        shift_black(b, to, from);
        put_white(b, captured, to + 8);
        add_material(b.value_white_material, 100);
        break;
    case kind_promotion_knight:
    case kind_promotion_bishop:
    case kind_promotion_rook:
    case kind_promotion_queen:
        add_material(b.value_black_material, -(piece_value[b.black_name_from_coord[to]] - 100));
        take_black(b, to);
        put_black(b, PAWN, from);
        break;
    case kind_capture_promotion_knight:
    case kind_capture_promotion_bishop:
    case kind_capture_promotion_rook:
    case kind_capture_promotion_queen:
        add_material(b.value_black_material, -(piece_value[b.black_name_from_coord[to]] - 100));
        take_black(b, to);
        put_black(b, PAWN, from);
        put_white(b, captured, to);
        add_material(b.value_white_material, piece_value[captured]);
        break;
    default:
        break;
    }
    b.all_piece = b.all_white_piece | b.all_black_piece;
}

// The operations by list index, as the search calls them.
inline void make_move_white(Board& b, const uint8_t& index, MoveUndo& undo, const Move* moves) {
    make_white(b, moves[index], undo);
}

inline void make_move_black(Board& b, const uint8_t& index, MoveUndo& undo, const Move* moves) {
    make_black(b, moves[index], undo);
}

inline void unmake_move_white(Board& b, const uint8_t& index, const MoveUndo& undo, const Move* moves) {
    unmake_white(b, moves[index], undo);
}

inline void unmake_move_black(Board& b, const uint8_t& index, const MoveUndo& undo, const Move* moves) {
    unmake_black(b, moves[index], undo);
}
