// Shared helpers of the unit tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/generate.h"
#include "board/move.h"
#include "hash/zobrist.h"
#include "uci/position.h"

// A board set up from FEN fields (placement, side, castling, en passant), material counted and
// key computed with the current piece keys.
inline Board board_from_fen(const std::string& fen) {
    Board board{};
    read_fen(board, ("fen " + fen).c_str());
    recount_material(board);
    compute_hash_key(zobrist, board);
    return board;
}

// Whether two boards hold the same position and state (every field).
inline bool same_position(const Board& a, const Board& b) {
    return a.all_piece == b.all_piece && a.all_white_piece == b.all_white_piece &&
           a.all_black_piece == b.all_black_piece &&
           std::memcmp(a.white_piece, b.white_piece, sizeof a.white_piece) == 0 &&
           std::memcmp(a.black_piece, b.black_piece, sizeof a.black_piece) == 0 &&
           std::memcmp(a.white_name_from_coord, b.white_name_from_coord, sizeof a.white_name_from_coord) == 0 &&
           std::memcmp(a.black_name_from_coord, b.black_name_from_coord, sizeof a.black_name_from_coord) == 0 &&
           a.value_white_material == b.value_white_material && a.value_black_material == b.value_black_material &&
           a.side_to_move == b.side_to_move && a.en_passant_possible == b.en_passant_possible &&
           a.en_passant_file == b.en_passant_file && a.en_passant_rank == b.en_passant_rank &&
           a.castling_K == b.castling_K && a.castling_Q == b.castling_Q && a.castling_k == b.castling_k &&
           a.castling_q == b.castling_q && a.hash_key == b.hash_key;
}

// Square number from its name, "e4" -> 28.
inline int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Coordinate text of a move without suffix, "e2e4".
inline std::string move_name(Move m) {
    std::string s;
    s += static_cast<char>('a' + (move_from(m) & 7));
    s += static_cast<char>('1' + (move_from(m) >> 3));
    s += static_cast<char>('a' + (move_to(m) & 7));
    s += static_cast<char>('1' + (move_to(m) >> 3));
    return s;
}

// The names of the list's entries in list order.
inline std::vector<std::string> move_names(const MoveList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count; ++i) names.push_back(move_name(list.moves[i]));
    return names;
}

// Draws the piece keys once per test binary (a second draw would change them).
inline void ensure_keys() {
    static bool drawn = false;
    if (!drawn) {
        init_zobrist_keys(zobrist);
        drawn = true;
    }
}
