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

// The names of the fields in which two boards differ, with both values, empty when they agree everywhere.
inline std::string board_differences(const Board& a, const Board& b) {
    std::ostringstream out;
    for (const BoardField& field : board_fields()) {
        const uint64_t x = field_value(a, field), y = field_value(b, field);
        if (x != y) out << field.name << " " << std::hex << x << " != " << y << std::dec << "; ";
    }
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
