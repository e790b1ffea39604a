// Helpers of the board, move generation, make/unmake and key tests.
#pragma once

#include <cstring>
#include <sstream>
#include <string>

#include "board/attacks.h"
#include "board/board.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "board/move.h"
#include "test_support.h"

// The names of the fields in which two boards differ, empty when they agree everywhere.
inline std::string board_differences(const Board& a, const Board& b) {
    std::ostringstream out;
    auto field = [&out](const char* name, uint64_t x, uint64_t y) {
        if (x != y) out << name << " " << std::hex << x << " != " << y << std::dec << "; ";
    };
    field("all_piece", a.all_piece, b.all_piece);
    field("all_white_piece", a.all_white_piece, b.all_white_piece);
    field("all_black_piece", a.all_black_piece, b.all_black_piece);
    for (int t = 0; t < 7; ++t) {
        if (a.white_piece[t] != b.white_piece[t]) out << "white_piece[" << t << "]; ";
        if (a.black_piece[t] != b.black_piece[t]) out << "black_piece[" << t << "]; ";
    }
    for (int s = 0; s < 64; ++s) {
        if (a.white_name_from_coord[s] != b.white_name_from_coord[s]) out << "white_name_from_coord[" << s << "]; ";
        if (a.black_name_from_coord[s] != b.black_name_from_coord[s]) out << "black_name_from_coord[" << s << "]; ";
    }
    field("side_to_move", a.side_to_move, b.side_to_move);
    field("en_passant_possible", a.en_passant_possible, b.en_passant_possible);
    field("en_passant_file", a.en_passant_file, b.en_passant_file);
    field("en_passant_rank", a.en_passant_rank, b.en_passant_rank);
    field("castling_Q", a.castling_Q, b.castling_Q);
    field("castling_K", a.castling_K, b.castling_K);
    field("castling_q", a.castling_q, b.castling_q);
    field("castling_k", a.castling_k, b.castling_k);
    field("hash_key", a.hash_key, b.hash_key);
    field("value_white_material", a.value_white_material, b.value_white_material);
    field("value_black_material", a.value_black_material, b.value_black_material);
    return out.str();
}

// Make, take-back and the attack test on the mover's king for a colour known only at run time.
inline void make_for(uint8_t mover, Board& board, Move m, MoveUndo& undo) {
    if (mover == WHITE) make_move<WHITE>(board, m, undo);
    else make_move<BLACK>(board, m, undo);
}

inline void unmake_for(uint8_t mover, Board& board, Move m, const MoveUndo& undo) {
    if (mover == WHITE) unmake_move<WHITE>(board, m, undo);
    else unmake_move<BLACK>(board, m, undo);
}

inline uint8_t king_attacked_for(uint8_t colour, const Board& board) {
    return colour == WHITE ? king_attacked<WHITE>(board) : king_attacked<BLACK>(board);
}

// Index of the first entry named `name` ("e2e4"), restricted to one kind when kind is non-zero;
// -1 when there is none.
inline int find_move(const MoveList& list, const std::string& name, uint32_t kind = 0) {
    for (int i = 0; i < list.count; ++i)
        if (move_name(list.moves[i]) == name && (kind == 0 || move_kind(list.moves[i]) == kind)) return i;
    return -1;
}

// Makes and takes back moves of the side to move on one board, keeping the list and the undo
// record alive between the two.
struct MovePlayer {
    MoveList list{};
    MoveUndo undo{};
    uint8_t index = 0;
    uint8_t mover = WHITE;

    // Generates the moves of the side to move and makes the one named; false if it is not listed.
    bool make(Board& board, const std::string& name, uint32_t kind = 0) {
        generate_all_moves(list, board);
        const int i = find_move(list, name, kind);
        if (i < 0) return false;
        index = static_cast<uint8_t>(i);
        mover = board.side_to_move;
        make_for(mover, board, list.moves[index], undo);
        return true;
    }

    void unmake(Board& board) const { unmake_for(mover, board, list.moves[index], undo); }

    Move move() const { return list.moves[index]; }
};
