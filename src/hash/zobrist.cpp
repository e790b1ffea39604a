#include "hash/zobrist.h"

#include <cstdlib>

ZobristKeys zobrist;

void init_zobrist_keys(ZobristKeys& keys) {
    for (int colour = 0; colour < 2; ++colour)
        for (int piece = 1; piece <= 6; ++piece)
            for (int square = 0; square < 64; ++square) {
                const uint64_t r1 = static_cast<uint64_t>(std::rand());
                const uint64_t r2 = static_cast<uint64_t>(std::rand());
                const uint64_t r3 = static_cast<uint64_t>(std::rand());
                const uint64_t r4 = static_cast<uint64_t>(std::rand());
                const uint64_t r5 = static_cast<uint64_t>(std::rand());
                keys.piece_keys[colour][piece][square] = r1 ^ (r2 << 15) ^ (r3 << 31) ^ (r4 << 47) ^ (r5 << 59);
            }
}

static uint64_t castling_keys(const uint8_t K, const uint8_t Q, const uint8_t k, const uint8_t q) {
    return (K ? castling_K_key : 0) ^ (Q ? castling_Q_key : 0) ^ (k ? castling_k_key : 0) ^ (q ? castling_q_key : 0);
}

void compute_hash_key(const ZobristKeys& keys, Board& board) {
    uint64_t key = 0;
    for (int s = 0; s < 64; ++s) {
        if (const uint8_t p = board.white_name_from_coord[s]) key ^= keys.piece_keys[WHITE][p][s];
        if (const uint8_t p = board.black_name_from_coord[s]) key ^= keys.piece_keys[BLACK][p][s];
    }
    if (board.colour_move) key ^= side_key;
    key ^= castling_keys(board.castling_K, board.castling_Q, board.castling_k, board.castling_q);
    if (board.taking_passage_yes) key ^= taking_passage_component(board.taking_passage_x, board.taking_passage_y);
    board.hash_key = key;
}

void update_hash_key(const ZobristKeys& keys, uint8_t colour, const uint8_t& index, const Move* moves, Board& board,
                     const MoveUndo& undo) {
    const Move m = moves[index];
    const uint32_t piece = move_piece(m), from = move_from(m), to = move_to(m), kind = move_kind(m),
                   captured = move_captured(m);
    const int own = colour ? 1 : 0, opp = 1 - own;
    const uint64_t(*own_keys)[64] = keys.piece_keys[own];
    const uint64_t(*opp_keys)[64] = keys.piece_keys[opp];
    uint64_t key = board.hash_key;
    switch (kind) {
    case kind_quiet:
        key ^= own_keys[piece][from] ^ own_keys[piece][to];
        break;
    case kind_capture:
        key ^= own_keys[piece][from] ^ own_keys[piece][to] ^ opp_keys[captured][to];
        break;
    case kind_castling_queen_side:
        key ^= own_keys[piece][from] ^ own_keys[piece][to];
        key ^= own ? own_keys[ROOK][0] ^ own_keys[ROOK][3] : own_keys[ROOK][56] ^ own_keys[ROOK][59];
        break;
    case kind_castling_king_side:
        key ^= own_keys[piece][from] ^ own_keys[piece][to];
        key ^= own ? own_keys[ROOK][7] ^ own_keys[ROOK][5] : own_keys[ROOK][63] ^ own_keys[ROOK][61];
        break;
    case kind_taking_passage:
        key ^= own_keys[piece][from] ^ own_keys[piece][to];
        key ^= opp_keys[captured][own ? to - 8 : to + 8];
        break;
    case kind_promotion_knight:
    case kind_promotion_bishop:
    case kind_promotion_rook:
    case kind_promotion_queen:
        key ^= own_keys[piece][from] ^ own_keys[kind - 10][to];
        break;
    case kind_capture_promotion_knight:
    case kind_capture_promotion_bishop:
    case kind_capture_promotion_rook:
    case kind_capture_promotion_queen:
        key ^= own_keys[piece][from] ^ own_keys[kind - 20][to] ^ opp_keys[captured][to];
        break;
    default:
        break;
    }
    key ^= side_key;
    key ^= castling_keys(board.castling_K != undo.castling_K, board.castling_Q != undo.castling_Q,
                         board.castling_k != undo.castling_k, board.castling_q != undo.castling_q);
    if (undo.taking_passage_yes) key ^= taking_passage_component(undo.taking_passage_x, undo.taking_passage_y);
    if (board.taking_passage_yes) key ^= taking_passage_component(board.taking_passage_x, board.taking_passage_y);
    board.hash_key = key;
}

void reset_game_keys(ZobristKeys& keys) {
    for (int i = 0; i < game_key_capacity; ++i) keys.game_keys[i] = static_cast<uint64_t>(i);
}

void set_game_key(ZobristKeys& keys, uint64_t key, uint16_t index) {
    if (index >= game_key_capacity) return;  // the history keeps the first 1000 positions
    keys.game_keys[index] = key;
    keys.game_key_count = index;
}

uint16_t get_game_key_count(const ZobristKeys& keys) { return keys.game_key_count; }
