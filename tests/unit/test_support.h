// Shared helpers of the unit tests.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/generate.h"
#include "board/move.h"
#include "hash/zobrist.h"
#include "board/fen.h"

// read_fen on what follows the first word of text (none when it starts with a blank), as the
// position command hands it the fields after its word fen.
inline void read_fen_after_word(Board& board, const char* text) {
    const char* p = text;
    if (*p != ' ')
        while (*p != ' ' && *p != '\0') ++p;
    read_fen(board, p, p + std::strlen(p));
}

// A board set up from FEN fields (placement, side, castling, en passant), material counted and
// key computed with the current piece keys.
inline Board board_from_fen(const std::string& fen) {
    Board board{};
    read_fen(board, fen.data(), fen.data() + fen.size());
    recount_material(board);
    compute_hash_key(zobrist, board);
    return board;
}

// The board's fields one by one, each array element on its own, with the name a failing test
// prints: the one table the comparisons of whole boards go through.
struct BoardField {
    std::string name;
    std::size_t offset;
    std::size_t size;
};

inline const std::vector<BoardField>& board_fields() {
    static const std::vector<BoardField> fields = [] {
        std::vector<BoardField> table;
        const auto add = [&table](const std::string& name, std::size_t offset, std::size_t size) {
            table.push_back({name, offset, size});
        };
        const auto colour_name = [](int colour) { return std::string(colour == WHITE ? "[white]" : "[black]"); };
        add("occupied", offsetof(Board, occupied), sizeof(Bitboard));
        for (const Colour c : colours) {
            add("occupancy" + colour_name(c), offsetof(Board, occupancy) + c * sizeof(Bitboard), sizeof(Bitboard));
            for (int t = 0; t < 7; ++t)
                add("pieces" + colour_name(c) + "[" + std::to_string(t) + "]",
                    offsetof(Board, pieces) + (7 * c + t) * sizeof(Bitboard), sizeof(Bitboard));
            for (int s = 0; s < 64; ++s)
                add("type_on" + colour_name(c) + "[" + std::to_string(s) + "]", offsetof(Board, type_on) + 64 * c + s, 1);
            for (int wing = 0; wing < 2; ++wing)
                add("castling" + colour_name(c) + (wing == king_side ? "[king side]" : "[queen side]"),
                    offsetof(Board, castling) + 2 * c + wing, 1);
            add("material" + colour_name(c), offsetof(Board, material) + c * sizeof(uint16_t), sizeof(uint16_t));
            for (int wing = 0; wing < 2; ++wing)
                add("castling_rook" + colour_name(c) + (wing == king_side ? "[king side]" : "[queen side]"),
                    offsetof(Board, castling_rook) + 2 * c + wing, 1);
        }
        add("side_to_move", offsetof(Board, side_to_move), 1);
        add("en_passant_possible", offsetof(Board, en_passant_possible), 1);
        add("en_passant_file", offsetof(Board, en_passant_file), 1);
        add("en_passant_rank", offsetof(Board, en_passant_rank), 1);
        add("key", offsetof(Board, key), sizeof(uint64_t));
        return table;
    }();
    return fields;
}

// The value of a field of at most eight bytes.
inline uint64_t field_value(const Board& board, const BoardField& field) {
    uint64_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&board) + field.offset, field.size);
    return value;
}

// Whether two boards hold the same position and state (every field).
inline bool same_position(const Board& a, const Board& b) {
    for (const BoardField& field : board_fields())
        if (field_value(a, field) != field_value(b, field)) return false;
    return true;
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
