// The 32-bit move word, the fixed-size move list, the record a move's take-back needs, and the
// longest line of moves.
//   bits 0-5 captured type, 6-11 kind, 12-17 from, 18-23 to, 24-26 moving piece type.
#pragma once

#include <cstdint>

using Move = uint32_t;

enum MoveKind : uint32_t {
    kind_quiet = 1,
    kind_capture = 2,
    kind_castling_queen_side = 3,
    kind_castling_king_side = 4,
    kind_en_passant = 5,
    kind_promotion_knight = 12,
    kind_promotion_bishop = 13,
    kind_promotion_rook = 14,
    kind_promotion_queen = 15,
    kind_capture_promotion_knight = 22,
    kind_capture_promotion_bishop = 23,
    kind_capture_promotion_rook = 24,
    kind_capture_promotion_queen = 25,
};

inline uint32_t move_captured(Move m) { return m & 63; }
inline uint32_t move_kind(Move m) { return (m >> 6) & 63; }
inline uint32_t move_from(Move m) { return (m >> 12) & 63; }
inline uint32_t move_to(Move m) { return (m >> 18) & 63; }
inline uint32_t move_piece(Move m) { return (m >> 24) & 7; }

// The type a promotion kind promotes to: the plain promotions are 10 above it, the captures with
// promotion 20 above it.
constexpr uint32_t promotion_piece(uint32_t kind) { return kind >= 16 ? kind - 20 : kind - 10; }

inline Move make_move_word(uint32_t captured, uint32_t kind, uint32_t from, uint32_t to, uint32_t piece) {
    return captured | kind << 6 | from << 12 | to << 18 | piece << 24;
}

struct MoveList {
    Move moves[256];
    int32_t sort_keys[256];  // larger keys are tried first
    uint8_t capture_count;   // entries 0 .. capture_count - 1 come from the capture generator
    uint8_t count;
};

// The side to move and the en passant and castling fields as they were before the move. The
// record is one aligned 8-byte word, read and written whole: a take-back writes it and the next
// make reads it straight away, which the processor serves from its store queue only when the
// read covers exactly what one write wrote.
struct alignas(8) MoveUndo {
    uint8_t side_to_move;
    uint8_t en_passant_possible;
    uint8_t en_passant_file;
    uint8_t en_passant_rank;
    uint8_t castling[2][2];  // by colour and wing, as in the board
};

constexpr int max_ply = 100;  // arrays indexed by ply hold plies 0..max_ply
