/*
 * Fills the piece keys and computes a board's key from nothing, using the same keys that
 * update_hash_key applies move by move, so the two must stay in step.
 */
#include "hash/zobrist.h"

#include "hash/key_generator.h"

ZobristKeys zobrist;

void init_zobrist_keys(ZobristKeys& keys) {
    for (int colour = 0; colour < 2; ++colour)
        for (int piece = 1; piece <= 6; ++piece)
            for (int square = 0; square < 64; ++square) {
                // Separate statements fix the order of the draws; within one expression it would
                // be unspecified.
                const uint64_t r1 = static_cast<uint64_t>(next_key_number(key_generator));
                const uint64_t r2 = static_cast<uint64_t>(next_key_number(key_generator));
                const uint64_t r3 = static_cast<uint64_t>(next_key_number(key_generator));
                const uint64_t r4 = static_cast<uint64_t>(next_key_number(key_generator));
                const uint64_t r5 = static_cast<uint64_t>(next_key_number(key_generator));
                // Shifted left by 59, r5 contributes only its low 5 bits.
                keys.piece_keys[colour][piece][square] = r1 ^ (r2 << 15) ^ (r3 << 31) ^ (r4 << 47) ^ (r5 << 59);
            }
}

void compute_hash_key(const ZobristKeys& keys, Board& board) {
    uint64_t key = 0;
    // Type 0 means no piece of that colour on the square, so row 0 of the keys is never read here.
    for (const Colour colour : colours)
        for (int s = 0; s < 64; ++s)
            if (const uint8_t p = board.type_on[colour][s]) key ^= keys.piece_keys[colour][p][s];
    if (board.side_to_move) key ^= side_key;
    key ^= castling_keys(board.castling);
    if (board.en_passant_possible) key ^= en_passant_key_part(board.en_passant_file, board.en_passant_rank);
    board.key = key;
}
