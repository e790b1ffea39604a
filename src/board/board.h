// The position record: bitboards per colour and type, a type map per colour, side to move,
// en passant and castling fields, the Zobrist key and the material sums.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;

enum PieceType : uint8_t { NONE = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

constexpr uint8_t WHITE = 1;
constexpr uint8_t BLACK = 0;

struct Board {
    Bitboard all_piece;
    Bitboard all_white_piece;
    Bitboard all_black_piece;
    Bitboard white_piece[7];  // indexed by piece type; entry 0 stays 0
    Bitboard black_piece[7];
    uint8_t white_name_from_coord[64];  // piece type of the white piece on each square, 0 if none
    uint8_t black_name_from_coord[64];
    uint8_t side_to_move;         // 1 white to move, 0 black
    uint8_t en_passant_possible;  // 1 when the side to move may capture en passant
    uint8_t en_passant_file;      // file of the square passed over by the last double push
    uint8_t en_passant_rank;      // rank of that square
    uint8_t castling_Q;
    uint8_t castling_K;
    uint8_t castling_q;
    uint8_t castling_k;
    uint64_t hash_key;
    uint16_t value_white_material;  // king excluded
    uint16_t value_black_material;
};

// Material values by piece type (index 7 exists so a stray type 7 reads 0).
constexpr uint16_t piece_value[8] = {0, 100, 400, 400, 600, 1200, 0, 0};

void clear_board(Board& board);
inline void copy_board(Board& destination, const Board& source) { destination = source; }
void recount_material(Board& board);
