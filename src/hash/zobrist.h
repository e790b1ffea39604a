// Zobrist keys: random piece keys and fixed keys for side, castling and en passant.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/colour.h"
#include "board/move.h"
#include "board/rules.h"


struct ZobristKeys {
    uint64_t piece_keys[2][7][64];  // [colour: 0 black, 1 white][piece type][square]
};

extern ZobristKeys zobrist;

constexpr uint64_t side_key = 0x7c0228dd624ec390ULL;
// By colour and wing, as the board's castling rights.
constexpr uint64_t castling_key[2][2] = {
    {0xd4490ad346f14431ULL, 0x1877b67e57a764d5ULL},  // black: queen side, king side
    {0x12a8f886af9418c2ULL, 0xb3598055ce64a656ULL},  // white
};
constexpr uint64_t en_passant_key = 0xa3853b80f17f58eeULL;
constexpr uint64_t en_passant_file_key = 0x5b23e522e4b1b4efULL;
constexpr uint64_t en_passant_rank_key = 0x934e1de72d36d310ULL;

// The en passant part of a key for the target square's file x and rank y.
inline uint64_t en_passant_key_part(uint8_t x, uint8_t y) {
    return en_passant_key ^ (x ^ en_passant_file_key) ^ (y ^ en_passant_rank_key);
}

// Draws the 768 piece keys from the key generator (hash/key_generator.h), five numbers per key.
void init_zobrist_keys(ZobristKeys& keys);
void compute_hash_key(const ZobristKeys& keys, Board& board);

// The castling part of a key: the key of each right that is set.
inline uint64_t castling_keys(const uint8_t (&rights)[2][2]) {
    uint64_t key = 0;
    for (int colour = 0; colour < 2; ++colour)
        for (int wing = 0; wing < 2; ++wing)
            if (rights[colour][wing]) key ^= castling_key[colour][wing];
    return key;
}

// The keys of the rights that differ between two sets of castling rights.
inline uint64_t changed_castling_keys(const uint8_t (&before)[2][2], const uint8_t (&after)[2][2]) {
    uint64_t key = 0;
    for (int colour = 0; colour < 2; ++colour)
        for (int wing = 0; wing < 2; ++wing)
            if (before[colour][wing] != after[colour][wing]) key ^= castling_key[colour][wing];
    return key;
}

// Brings the board's key up to date after Us made move m under the rules; undo holds the fields
// before it. Inline, as the search calls it for every move it makes.
template <Colour Us, class Rules = ExactRules>
inline void update_hash_key(const ZobristKeys& keys, Move m, Board& board, const MoveUndo& undo) {
    const uint32_t piece = move_piece(m), from = move_from(m), to = move_to(m), kind = move_kind(m),
                   captured = move_captured(m);
    const uint64_t(*own_keys)[64] = keys.piece_keys[Us];
    const uint64_t(*opp_keys)[64] = keys.piece_keys[opponent(Us)];
    uint64_t key = board.key;
    switch (kind) {
    case kind_quiet:
        key ^= own_keys[piece][from] ^ own_keys[piece][to];
        break;
    case kind_capture:
        key ^= own_keys[piece][from] ^ own_keys[piece][to] ^ opp_keys[captured][to];
        break;
    case kind_castling_queen_side:
        if constexpr (Rules::chess960) {
            key ^= own_keys[KING][from] ^ own_keys[KING][home_square<Us>(2)];
            key ^= own_keys[ROOK][to] ^ own_keys[ROOK][home_square<Us>(3)];
            break;
        }
        key ^= own_keys[piece][from] ^ own_keys[piece][to];
        key ^= own_keys[ROOK][home_square<Us>(0)] ^ own_keys[ROOK][home_square<Us>(3)];
        break;
    case kind_castling_king_side:
        if constexpr (Rules::chess960) {
            key ^= own_keys[KING][from] ^ own_keys[KING][home_square<Us>(6)];
            key ^= own_keys[ROOK][to] ^ own_keys[ROOK][home_square<Us>(5)];
            break;
        }
        key ^= own_keys[piece][from] ^ own_keys[piece][to];
        key ^= own_keys[ROOK][home_square<Us>(7)] ^ own_keys[ROOK][home_square<Us>(5)];
        break;
    case kind_en_passant:
        key ^= own_keys[piece][from] ^ own_keys[piece][to];
        key ^= opp_keys[captured][static_cast<int>(to) - Side<Us>::forward];
        break;
    case kind_promotion_knight:
    case kind_promotion_bishop:
    case kind_promotion_rook:
    case kind_promotion_queen:
        key ^= own_keys[piece][from] ^ own_keys[promotion_piece(kind)][to];
        break;
    case kind_capture_promotion_knight:
    case kind_capture_promotion_bishop:
    case kind_capture_promotion_rook:
    case kind_capture_promotion_queen:
        key ^= own_keys[piece][from] ^ own_keys[promotion_piece(kind)][to] ^ opp_keys[captured][to];
        break;
    default:
        break;
    }
    key ^= side_key;
    key ^= changed_castling_keys(undo.castling, board.castling);
    if (undo.en_passant_possible) key ^= en_passant_key_part(undo.en_passant_file, undo.en_passant_rank);
    if (board.en_passant_possible) key ^= en_passant_key_part(board.en_passant_file, board.en_passant_rank);
    board.key = key;
}

