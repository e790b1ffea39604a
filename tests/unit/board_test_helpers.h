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
inline void make_for(Colour mover, Board& board, Move m, MoveUndo& undo) {
    with_colour(mover, [&](auto us) { make_move<us()>(board, m, undo); });
}

inline void unmake_for(Colour mover, Board& board, Move m, const MoveUndo& undo) {
    with_colour(mover, [&](auto us) { unmake_move<us()>(board, m, undo); });
}

inline uint8_t king_attacked_for(Colour colour, const Board& board) {
    return with_colour(colour, [&](auto us) { return king_attacked<us()>(board); });
}

// The key update after `mover` made m.
inline void update_key_for(Colour mover, Board& board, Move m, const MoveUndo& undo) {
    with_colour(mover, [&](auto us) { update_hash_key<us()>(zobrist, m, board, undo); });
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
    Colour mover = WHITE;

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
