// The position record: bitboards per colour and type, a type map per colour, side to move,
// en passant and castling fields, the Zobrist key and the material sums. Every per-colour field
// is an array indexed by the colour.
#pragma once

#include <cstdint>

#include "board/bitboard.h"

enum PieceType : uint8_t { NONE = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

// The colours, also the first index of every per-colour field.
enum Colour : uint8_t { BLACK = 0, WHITE = 1 };
constexpr Colour opponent(Colour c) { return c == WHITE ? BLACK : WHITE; }
// Both colours, for the loops over them.
constexpr Colour colours[2] = {BLACK, WHITE};

// The two wings a king castles to, the second index of the castling rights.
enum Wing : uint8_t { queen_side = 0, king_side = 1 };

struct Board {
    Bitboard occupied;              // both colours
    Bitboard occupancy[2];          // by colour
    Bitboard pieces[2][7];          // by colour and piece type; entry 0 stays 0
    uint8_t type_on[2][64];         // by colour: the type of that colour's piece on each square, 0 if none
    Colour side_to_move;
    uint8_t en_passant_possible;    // 1 when the side to move may capture en passant
    uint8_t en_passant_file;        // file of the square passed over by the last double push
    uint8_t en_passant_rank;        // rank of that square
    uint8_t castling[2][2];         // by colour and Wing: 1 while that right stands
    uint64_t key;                   // Zobrist key
    uint16_t material[2];           // by colour, king excluded
    uint8_t castling_rook[2][2];    // by colour and Wing: the square of that right's rook, in Chess960
};

// Material values by piece type (index 7 exists so a stray type 7 reads 0).
constexpr uint16_t piece_value[8] = {0, 100, 400, 400, 600, 1200, 0, 0};

void clear_board(Board& board);
void recount_material(Board& board);
