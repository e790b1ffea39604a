// Audits of a board on its own and of make/unmake on it, for the FEN field tests and the
// random-FEN safety net (tests/random_fen.cpp).
#pragma once

#include <sstream>
#include <string>

#include "board/attacks.h"
#include "board/board.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "board_test_helpers.h"
#include "hash/zobrist.h"
#include "test_support.h"

// What is inconsistent in a board, empty when nothing is: the square maps, the piece sets and
// the occupancy words must tell the same position; the material sums and the key must be those
// of its pieces; a castling right needs that colour's king and rook on their home squares; an
// en passant square must lie behind a pawn of the side not to move that has just made its double
// step, with the square passed over and the one it started from empty. Every board read from a
// FEN and every board after a move made on such a board passes, however odd its placement.
// Once a king has been captured (a move that only a position with the side not to move in check
// offers) the rights of its colour may outlive it: kings_in_place false leaves the kings out of
// the castling test. The rook must still stand on its home square, as a castling moves it from
// there.
inline std::string board_audit(const Board& b, bool kings_in_place = true) {
    std::ostringstream out;
    Board full = b;
    recount_material(full);
    compute_hash_key(zobrist, full);
    for (const Colour c : colours) {
        const char* name = c == WHITE ? "white" : "black";
        Bitboard all = 0;
        for (int t = 0; t < 7; ++t) all |= b.pieces[c][t];
        if (b.pieces[c][NONE]) out << name << "'s piece set of type 0 is not empty; ";
        if (all != b.occupancy[c]) out << name << "'s occupancy is not the union of its piece sets; ";
        for (int s = 0; s < 64; ++s) {
            const uint8_t type = b.type_on[c][s];
            for (int t = 0; t < 7; ++t)
                if (((b.pieces[c][t] >> s) & 1) != (t != NONE && type == t))
                    out << name << "'s piece set " << t << " disagrees with its type " << int{type} << " on square " << s
                        << "; ";
            if (type > KING) out << "square " << s << " names " << name << " type " << int{type} << "; ";
        }
        if (full.material[c] != b.material[c]) out << name << "'s material sum differs from its pieces; ";
        // A right needs the king on e1 (e8) and the rook on a1 (a8) or h1 (h8).
        const uint8_t* types = b.type_on[c];
        const int a = c == WHITE ? 0 : 56;
        const bool king = !kings_in_place || types[a + 4] == KING;
        if (b.castling[c][king_side] && (!king || types[a + 7] != ROOK)) out << name << "'s king-side right without king and rook; ";
        if (b.castling[c][queen_side] && (!king || types[a] != ROOK)) out << name << "'s queen-side right without king and rook; ";
    }
    if (b.occupied != (b.occupancy[WHITE] | b.occupancy[BLACK])) out << "occupied is not both colours; ";
    if (b.occupancy[WHITE] & b.occupancy[BLACK]) out << "a square holds both colours; ";
    if (full.key != b.key) out << "key differs from the full key; ";

    if (b.en_passant_possible) {
        const Colour us = b.side_to_move, them = opponent(us);
        const bool white_to_move = us == WHITE;
        const int x = b.en_passant_file, y = b.en_passant_rank, e = x + 8 * y;
        if (x > 7 || y != (white_to_move ? 5 : 2)) {
            out << "en passant square " << x << "," << y << " off the rank of the side to move; ";
        } else {
            const int start = white_to_move ? e + 8 : e - 8, pawn = white_to_move ? e - 8 : e + 8;
            if ((b.occupied >> e) & 1) out << "en passant square occupied; ";
            if ((b.occupied >> start) & 1) out << "start square of the double step occupied; ";
            if (b.type_on[them][pawn] != PAWN) out << "no pawn in front of the en passant square; ";
        }
    }
    return out.str();
}

// The text of a move as a position command lists it ("e7e8q").
inline std::string move_text(Move m) {
    std::string text = move_name(m);
    const uint32_t kind = move_kind(m);
    if (kind >= kind_promotion_knight && kind <= kind_promotion_queen) text += "nbrq"[kind - kind_promotion_knight];
    if (kind >= kind_capture_promotion_knight && kind <= kind_capture_promotion_queen)
        text += "nbrq"[kind - kind_capture_promotion_knight];
    return text;
}

// Makes every pseudo-legal move of the side to move and takes it back, `depth` plies deep (below
// the legal ones only), as the search does: after each make the board passes board_audit with the
// incrementally updated key, after each take-back (and the saved key put back) it is the board
// of before, every field. Returns the first fault found, with the moves that led to it, or
// empty; `made` counts the moves made. kings_in_place: as for board_audit, for the board given.
inline std::string walk_moves(Board& board, int depth, uint64_t& made, bool kings_in_place = true,
                              const std::string& line = "") {
    MoveList list;
    generate_all_moves(list, board);
    const Colour mover = board.side_to_move;
    for (uint8_t i = 0; i < list.count; ++i) {
        const Board before = board;
        const std::string here = line + move_text(list.moves[i]) + " ";
        MoveUndo undo;
        make_for(mover, board, list.moves[i], undo);
        ++made;
        update_key_for(mover, board, list.moves[i], undo);
        const bool kings = kings_in_place && move_captured(list.moves[i]) != KING;
        std::string fault = board_audit(board, kings);
        if (!fault.empty()) return "after " + here + ": " + fault;
        const bool legal = !king_attacked_for(mover, board);
        if (legal && depth > 1) {
            fault = walk_moves(board, depth - 1, made, kings, here);
            if (!fault.empty()) return fault;
        }
        unmake_for(mover, board, list.moves[i], undo);
        board.key = before.key;
        if (!same_position(before, board))
            return "taking back " + here + "left " + board_differences(before, board);
    }
    return "";
}
