/*
 * Makes moves on boards built from FEN strings, checks the fields each move should change, and in
 * nearly every test takes the move back and compares the whole board with a copy kept from before.
 * Most tests go through a MovePlayer, which is given a move name, and a kind where needed, and is
 * later handed only the board to undo it. The last test drives make_for and unmake_for directly
 * over generated move lists, so it can also inspect the MoveUndo between the two calls. Every test
 * calls ensure_keys before it builds a board.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/tables.h"
#include "board_test_helpers.h"
#include "test_support.h"

namespace {

// Shared by the two tests that begin with a double push; the other tests bring their own
// positions.
const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Squares count from a1 as 0 along the ranks, so e2 is bit 12 and e4 is bit 28. The one has to be
// a Bitboard before the shift, because squares go up to 63 and a plain int would be too narrow.
Bitboard bit_of(const char* square) { return Bitboard{1} << sq(square); }

}  // namespace

// Two pushes are stacked and taken back in reverse order, so the undo of the second has to bring
// back en passant values that are not the initial ones.
TEST(MakeMove, DoublePushesSetTheEnPassantFields) {
    ensure_keys();
    const Board start = board_from_fen(start_fen);
    Board b = start;
    // One player per move: unmake receives nothing but the board, so a player reused for the
    // second move could no longer take back the first.
    MovePlayer e2e4, e7e5;

    ASSERT_TRUE(e2e4.make(b, "e2e4"));
    EXPECT_EQ(b.side_to_move, BLACK);
    EXPECT_EQ(b.en_passant_possible, 1);
    // Files and ranks are counted from 0, so the e-file is 4 and the third rank is 2.
    EXPECT_EQ(b.en_passant_file, 4);
    EXPECT_EQ(b.en_passant_rank, 2);  // e3
    // 0xFF00 is the full second rank, bits 8 to 15. XOR with bit 12 clears e2 and with bit 28 sets
    // e4, which gives 0x1000EF00.
    EXPECT_EQ(b.pieces[WHITE][PAWN], 0xFF00ULL ^ bit_of("e2") ^ bit_of("e4"));
    EXPECT_EQ(b.occupied, 0xFFFF00000000FFFFULL ^ bit_of("e2") ^ bit_of("e4"));
    EXPECT_EQ(b.type_on[WHITE][sq("e4")], PAWN);
    EXPECT_EQ(b.type_on[WHITE][sq("e2")], NONE);
    // The state between the two pushes, needed as the reference once e7e5 is taken back.
    const Board after_e2e4 = b;

    ASSERT_TRUE(e7e5.make(b, "e7e5"));
    EXPECT_EQ(b.side_to_move, WHITE);
    EXPECT_EQ(b.en_passant_possible, 1);
    EXPECT_EQ(b.en_passant_file, 4);
    EXPECT_EQ(b.en_passant_rank, 5);  // e6

    e7e5.unmake(b);
    EXPECT_EQ(b.en_passant_possible, 1);
    EXPECT_EQ(b.en_passant_file, 4);
    // e7e5 had overwritten the rank with 5, so getting 2 back shows that the old square is
    // restored and not merely the flag.
    EXPECT_EQ(b.en_passant_rank, 2);
    EXPECT_EQ(board_differences(b, after_e2e4), "");
    e2e4.unmake(b);
    EXPECT_EQ(board_differences(b, start), "");
}

// Any other move clears en_passant_possible only; file and rank keep the last push's values.
TEST(MakeMove, OtherMovesKeepTheLastPushSquare) {
    ensure_keys();
    Board b = board_from_fen(start_fen);
    MovePlayer e2e4, knight;
    ASSERT_TRUE(e2e4.make(b, "e2e4"));
    ASSERT_TRUE(knight.make(b, "g8f6"));
    // Code that reads the file or rank has to look at this flag first: 4 and 2 still name e3 here,
    // although no en passant capture exists any more.
    EXPECT_EQ(b.en_passant_possible, 0);
    EXPECT_EQ(b.en_passant_file, 4);
    EXPECT_EQ(b.en_passant_rank, 2);
    EXPECT_EQ(b.side_to_move, WHITE);
}

// King moves clear both rights of their side, rook moves from a corner one, and a rook taken
// on its corner clears the opponent's right there; every unmake brings the four rights back.
TEST(MakeMove, CastlingRightsClearedByKingRookAndRookCaptures) {
    ensure_keys();
    struct Case {
        const char* what;
        const char* fen;
        const char* move;
        // 0 is passed for quiet steps and plain captures alike. Promotions have to give their
        // kind, because a name such as g7h8 fits four moves that differ only in the new piece.
        uint32_t kind;
        // The queen side comes first for each colour, unlike the KQkq order of the FEN strings.
        uint8_t Q, K, q, k;  // after the move
    };
    const char* const w = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
    const char* const b = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -";
    // Read h1h8 as 1, 0, 1, 0: White loses the king side because its rook left h1, Black because
    // its rook on h8 was taken. When the bishop takes on h8 instead, no white rook moves and only
    // Black's right goes, giving 1, 1, 1, 0.
    const Case cases[] = {
        {"white king step", w, "e1f1", 0, 0, 0, 1, 1},
        {"white rook leaves a1", w, "a1b1", 0, 0, 1, 1, 1},
        {"white rook leaves h1", w, "h1g1", 0, 1, 0, 1, 1},
        {"white rook takes the rook on h8", w, "h1h8", 0, 1, 0, 1, 0},
        {"white rook takes the rook on a8", w, "a1a8", 0, 0, 1, 0, 1},
        {"white bishop takes the rook on h8", "r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq -", "b2h8", 0, 1, 1, 1, 0},
        {"white pawn takes on h8 and promotes", "r3k2r/6P1/8/8/8/8/8/R3K2R w KQkq -", "g7h8", kind_capture_promotion_queen,
         1, 1, 1, 0},
        {"white pawn takes on a8 and promotes", "r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq -", "b7a8",
         kind_capture_promotion_knight, 1, 1, 0, 1},
        {"black king step", b, "e8d8", 0, 1, 1, 0, 0},
        {"black rook leaves a8", b, "a8b8", 0, 1, 1, 0, 1},
        {"black rook leaves h8", b, "h8g8", 0, 1, 1, 1, 0},
        {"black rook takes the rook on h1", b, "h8h1", 0, 1, 0, 1, 0},
        {"black rook takes the rook on a1", b, "a8a1", 0, 0, 1, 0, 1},
        {"black bishop takes the rook on h1", "r3k2r/1b6/8/8/8/8/8/R3K2R b KQkq -", "b7h1", 0, 1, 0, 1, 1},
        {"black pawn takes on a1 and promotes", "r3k2r/8/8/8/8/8/1p6/R3K2R b KQkq -", "b2a1", kind_capture_promotion_rook,
         0, 1, 1, 1},
        {"black pawn takes on h1 and promotes", "r3k2r/8/8/8/8/8/6p1/R3K2R b KQkq -", "g2h1",
         kind_capture_promotion_bishop, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const Board before = board_from_fen(c.fen);
        Board board = before;
        MovePlayer player;
        // ASSERT rather than EXPECT, since without a made move the checks and the unmake below
        // would be meaningless. It ends the whole test, so later cases do not run.
        ASSERT_TRUE(player.make(board, c.move, c.kind)) << c.what;
        EXPECT_EQ(board.castling[WHITE][queen_side], c.Q) << c.what;
        EXPECT_EQ(board.castling[WHITE][king_side], c.K) << c.what;
        EXPECT_EQ(board.castling[BLACK][queen_side], c.q) << c.what;
        EXPECT_EQ(board.castling[BLACK][king_side], c.k) << c.what;
        player.unmake(board);
        EXPECT_EQ(board_differences(board, before), "") << c.what;
    }
}

TEST(MakeMove, CastlingMovesKingAndRook) {
    ensure_keys();
    struct Case {
        const char* fen;
        const char* move;
        uint32_t kind;
        // The move name holds only the king's two squares, so the rook's path is spelled out for
        // each case.
        const char *king_to, *rook_from, *rook_to;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", kind_castling_king_side, "g1", "h1", "f1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1c1", kind_castling_queen_side, "c1", "a1", "d1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8g8", kind_castling_king_side, "g8", "h8", "f8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", kind_castling_queen_side, "c8", "a8", "d8"},
    };
    for (const Case& c : cases) {
        const Board before = board_from_fen(c.fen);
        // Taken from the untouched copy, because the make flips side_to_move on the played board.
        const Colour us = before.side_to_move, them = opponent(us);
        Board board = before;
        MovePlayer player;
        ASSERT_TRUE(player.make(board, c.move, c.kind)) << c.move;

        const Bitboard* own = board.pieces[us];
        const uint8_t* own_map = board.type_on[us];
        const Bitboard own_rooks_before = before.pieces[us][ROOK];
        const int king_from = us == WHITE ? sq("e1") : sq("e8");
        EXPECT_EQ(own[KING], bit_of(c.king_to)) << c.move;
        // XOR moves one rook and leaves the other alone: for e1g1 the rooks 0x81 (a1, h1) become
        // 0x21 (a1, f1).
        EXPECT_EQ(own[ROOK], own_rooks_before ^ bit_of(c.rook_from) ^ bit_of(c.rook_to)) << c.move;
        EXPECT_EQ(own_map[sq(c.king_to)], KING) << c.move;
        EXPECT_EQ(own_map[sq(c.rook_to)], ROOK) << c.move;
        EXPECT_EQ(own_map[king_from], NONE) << c.move;
        EXPECT_EQ(own_map[sq(c.rook_from)], NONE) << c.move;
        // Four squares change, two for the king and two for the rook. For e1g1 the first rank goes
        // from 0x91 to 0x61, still three pieces.
        EXPECT_EQ(board.occupied, before.occupied ^ square_bit[king_from] ^ bit_of(c.king_to) ^ bit_of(c.rook_from) ^
                                       bit_of(c.rook_to))
            << c.move;
        // Own rights cleared, the opponent's untouched.
        EXPECT_EQ(board.castling[us][queen_side], 0) << c.move;
        EXPECT_EQ(board.castling[us][king_side], 0) << c.move;
        EXPECT_EQ(board.castling[them][queen_side], 1) << c.move;
        EXPECT_EQ(board.castling[them][king_side], 1) << c.move;
        EXPECT_EQ(board.side_to_move, them) << c.move;

        player.unmake(board);
        EXPECT_EQ(board_differences(board, before), "") << c.move;
    }
}

// Material: +300 / +300 / +500 / +1100 for the promotion, less the captured piece's value for the
// other side; the new piece stands on the target square.
TEST(MakeMove, PromotionsChangeMaterialAndPlaceTheNewPiece) {
    ensure_keys();
    struct Case {
        const char* fen;
        const char* move;
        uint32_t kind;
        uint8_t new_piece;
        // The mover's change is the new piece's value less the 100 of the pawn that disappears: a
        // rook counts 600, so promoting to one gives 500.
        int mover_change, other_change;
    };
    // Kings add nothing to material, so the totals are just the pawn on one side and the rook on
    // the other.
    const char* const w = "k6r/6P1/8/8/8/8/8/K7 w - -";  // white 100, black 600
    const char* const b = "k7/8/8/8/8/8/1p6/R6K b - -";  // black 100, white 600
    const Case cases[] = {
        {w, "g7g8", kind_promotion_knight, KNIGHT, 300, 0},
        {w, "g7g8", kind_promotion_bishop, BISHOP, 300, 0},
        {w, "g7g8", kind_promotion_rook, ROOK, 500, 0},
        {w, "g7g8", kind_promotion_queen, QUEEN, 1100, 0},
        {w, "g7h8", kind_capture_promotion_queen, QUEEN, 1100, -600},
        {w, "g7h8", kind_capture_promotion_knight, KNIGHT, 300, -600},
        {b, "b2b1", kind_promotion_queen, QUEEN, 1100, 0},
        {b, "b2a1", kind_capture_promotion_queen, QUEEN, 1100, -600},
        {b, "b2a1", kind_capture_promotion_rook, ROOK, 500, -600},
    };
    for (const Case& c : cases) {
        const Board before = board_from_fen(c.fen);
        const Colour us = before.side_to_move, them = opponent(us);
        Board board = before;
        MovePlayer player;
        ASSERT_TRUE(player.make(board, c.move, c.kind)) << c.move << " kind " << c.kind;
        const std::string name = c.move;
        // Splits a name such as g7h8 into g7 and h8; substr makes terminated two-character strings
        // for sq.
        const int from = sq(name.substr(0, 2).c_str()), to = sq(name.substr(2, 2).c_str());

        EXPECT_EQ(board.material[us] - before.material[us], c.mover_change) << c.move << " kind " << c.kind;
        EXPECT_EQ(board.material[them] - before.material[them], c.other_change) << c.move << " kind " << c.kind;

        const Bitboard* own = board.pieces[us];
        const uint8_t* own_map = board.type_on[us];
        const uint8_t* their_map = board.type_on[them];
        EXPECT_EQ(own_map[to], c.new_piece) << c.move << " kind " << c.kind;
        EXPECT_EQ(own_map[from], NONE) << c.move << " kind " << c.kind;
        // Equality with a single bit holds only because the mover starts with no other piece of
        // that type. The empty pawn set below likewise relies on the promoting pawn being the only
        // one.
        EXPECT_EQ(own[c.new_piece], square_bit[to]) << c.move << " kind " << c.kind;
        EXPECT_EQ(own[PAWN], 0ULL) << c.move << " kind " << c.kind;
        EXPECT_EQ(their_map[to], NONE) << c.move << " kind " << c.kind;

        // The recount runs on a copy, so the totals kept up to date by the make stay available for
        // the comparison and for the unmake.
        Board counted = board;
        recount_material(counted);
        EXPECT_EQ(counted.material[WHITE], board.material[WHITE]) << c.move << " kind " << c.kind;
        EXPECT_EQ(counted.material[BLACK], board.material[BLACK]) << c.move << " kind " << c.kind;

        player.unmake(board);
        EXPECT_EQ(board_differences(board, before), "") << c.move << " kind " << c.kind;
    }
}

// The pawn taken en passant stands behind the target square; exactly one pawn's worth is lost.
TEST(MakeMove, EnPassantRemovesThePawnBehindTheTarget) {
    ensure_keys();
    struct Case {
        const char* fen;
        const char* move;
        // The captured pawn is one rank from the target, towards the capturer's own side: square
        // 34 (c5) for White's target 42 (c6), square 28 (e4) for Black's target 20 (e3).
        const char* victim;
    };
    const Case cases[] = {
        {"r3k3/8/8/2pP4/8/8/8/4K3 w - c6", "d5c6", "c5"},
        {"4k3/8/8/8/3pP3/8/8/R3K3 b - e3", "d4e3", "e4"},
    };
    for (const Case& c : cases) {
        const Board before = board_from_fen(c.fen);
        const Colour us = before.side_to_move, them = opponent(us);
        Board board = before;
        MovePlayer player;
        ASSERT_TRUE(player.make(board, c.move, kind_en_passant)) << c.move;
        const std::string name = c.move;
        const int from = sq(name.substr(0, 2).c_str()), to = sq(name.substr(2, 2).c_str());
        EXPECT_EQ(board.material[them], 600);  // rook 600 + pawn 100 before
        EXPECT_EQ(board.material[us], 100);
        EXPECT_EQ(board.pieces[them][PAWN], 0ULL);
        EXPECT_EQ(board.type_on[them][sq(c.victim)], NONE);
        EXPECT_EQ(board.pieces[us][PAWN], square_bit[to]);
        EXPECT_EQ(board.type_on[us][to], PAWN);
        EXPECT_EQ(board.occupancy[them], before.pieces[them][ROOK] | before.pieces[them][KING]);
        // Three squares toggle here. In an ordinary capture the target stays occupied, but here it
        // was empty and the victim's square has to be cleared separately, so five pieces become
        // four.
        EXPECT_EQ(board.occupied, before.occupied ^ square_bit[from] ^ square_bit[to] ^ bit_of(c.victim)) << c.move;
        EXPECT_EQ(board.en_passant_possible, 0) << c.move;
        player.unmake(board);
        EXPECT_EQ(board_differences(board, before), "") << c.move;
    }
}

// Every move of a few busy positions (castling, en passant, promotions with and without
// capture, for both colours): the make leaves the key alone and fills the undo record with
// the fields before the move, and the unmake restores every field.
TEST(MakeMove, MakeThenUnmakeRestoresEveryField) {
    ensure_keys();
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b KQkq a3",
        "r3k2r/1P4P1/8/2Pp4/8/8/1p4p1/R3K2R w KQkq d6",
        "r3k2r/1P4P1/8/8/pP6/8/1p4p1/R3K2R b KQkq b3",
    };
    for (const char* fen : fens) {
        const Board before = board_from_fen(fen);
        MoveList list;
        // The list is pseudo-legal, so moves that leave the mover's own king attacked are made and
        // unmade here as well.
        generate_all_moves(list, before);
        ASSERT_GT(list.count, 0) << fen;
        for (uint8_t i = 0; i < list.count; ++i) {
            // A fresh copy for each move keeps a bad unmake from spoiling the checks of the moves
            // after it.
            Board board = before;
            MoveUndo undo;
            // Fills the record with 238 in every byte, a value no flag, file or rank takes, so a
            // field that the make leaves unwritten shows up in the comparison below.
            std::memset(&undo, 0xEE, sizeof undo);
            make_for(before.side_to_move, board, list.moves[i], undo);
            EXPECT_EQ(board.key, before.key) << fen << " " << move_name(list.moves[i]);
            EXPECT_NE(board.side_to_move, before.side_to_move) << fen << " " << move_name(list.moves[i]);
            // Both arrays list the same seven one-byte fields in the same order, which lets one
            // memcmp compare them. When adding a field, extend both arrays and the length
            // together.
            const uint8_t saved[7] = {before.en_passant_possible, before.en_passant_file, before.en_passant_rank,
                                      before.castling[WHITE][queen_side], before.castling[WHITE][king_side], before.castling[BLACK][queen_side], before.castling[BLACK][king_side]};
            const uint8_t got[7] = {undo.en_passant_possible, undo.en_passant_file, undo.en_passant_rank,
                                    undo.castling[WHITE][queen_side], undo.castling[WHITE][king_side], undo.castling[BLACK][queen_side], undo.castling[BLACK][king_side]};
            EXPECT_EQ(std::memcmp(saved, got, 7), 0) << fen << " " << move_name(list.moves[i]);

            // The colour is that of the side that made the move, again read from before, since
            // board already has the other side to move.
            unmake_for(before.side_to_move, board, list.moves[i], undo);
            EXPECT_EQ(board_differences(board, before), "") << fen << " " << move_name(list.moves[i]);
        }
    }
}
