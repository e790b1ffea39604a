#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "board_test_helpers.h"
#include "test_support.h"

namespace {

const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

// The field table of the whole-board comparisons covers every byte of every field once, so that
// a comparison through it misses nothing.
TEST(Board, FieldTableCoversTheRecord) {
    std::vector<int> covered(sizeof(Board), 0);
    for (const BoardField& field : board_fields())
        for (std::size_t i = 0; i < field.size; ++i) ++covered[field.offset + i];
    const std::size_t end = offsetof(Board, castling_rook) + sizeof(Board::castling_rook);
    for (std::size_t i = 0; i < sizeof(Board); ++i) EXPECT_EQ(covered[i], i < end ? 1 : 0) << "byte " << i;

    Board a{}, b{};
    EXPECT_TRUE(same_position(a, b));
    for (std::size_t i = 0; i < end; ++i) {
        reinterpret_cast<unsigned char*>(&b)[i] ^= 1;
        EXPECT_FALSE(same_position(a, b)) << "byte " << i;
        EXPECT_NE(board_differences(a, b), "") << "byte " << i;
        reinterpret_cast<unsigned char*>(&b)[i] ^= 1;
    }
}

TEST(Board, StartPositionFields) {
    ensure_keys();
    const Board b = board_from_fen(start_fen);
    EXPECT_EQ(b.occupancy[WHITE], 0x000000000000FFFFULL);
    EXPECT_EQ(b.occupancy[BLACK], 0xFFFF000000000000ULL);
    EXPECT_EQ(b.pieces[WHITE][KING], 1ULL << 4);
    EXPECT_EQ(b.pieces[BLACK][KING], 1ULL << 60);
    EXPECT_EQ(b.type_on[WHITE][3], QUEEN);
    EXPECT_EQ(b.material[WHITE], 4800);
    EXPECT_EQ(b.material[BLACK], 4800);
}

// Every piece set and the square maps of the start position, written out square by square.
TEST(Board, StartPositionPieceSetsAndMaps) {
    ensure_keys();
    const Board b = board_from_fen(start_fen);
    EXPECT_EQ(b.occupied, 0xFFFF00000000FFFFULL);
    const Bitboard white[7] = {0, 0xFF00ULL, 0x42ULL, 0x24ULL, 0x81ULL, 0x08ULL, 0x10ULL};
    for (int t = 0; t < 7; ++t) {
        EXPECT_EQ(b.pieces[WHITE][t], white[t]) << "white type " << t;
        EXPECT_EQ(b.pieces[BLACK][t], t == PAWN ? white[t] << 40 : white[t] << 56) << "black type " << t;
    }
    const uint8_t back_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (int file = 0; file < 8; ++file) {
        EXPECT_EQ(b.type_on[WHITE][file], back_rank[file]);
        EXPECT_EQ(b.type_on[WHITE][8 + file], PAWN);
        EXPECT_EQ(b.type_on[BLACK][48 + file], PAWN);
        EXPECT_EQ(b.type_on[BLACK][56 + file], back_rank[file]);
        // Each map knows only its own colour.
        EXPECT_EQ(b.type_on[WHITE][56 + file], NONE);
        EXPECT_EQ(b.type_on[BLACK][file], NONE);
    }
    for (int s = 16; s < 48; ++s) {
        EXPECT_EQ(b.type_on[WHITE][s], NONE) << s;
        EXPECT_EQ(b.type_on[BLACK][s], NONE) << s;
    }
    EXPECT_EQ(b.side_to_move, WHITE);
    EXPECT_EQ(b.en_passant_possible, 0);
    EXPECT_EQ(b.castling[WHITE][queen_side] + b.castling[WHITE][king_side] + b.castling[BLACK][queen_side] + b.castling[BLACK][king_side], 4);
}

TEST(Board, ClearBoardZeroesEveryField) {
    Board b;
    std::memset(&b, 0xA5, sizeof b);
    clear_board(b);
    const Board zero{};
    EXPECT_EQ(board_differences(b, zero), "");
    EXPECT_EQ(b.side_to_move, BLACK);  // an empty board has black to move
}

// The root's snapshot for the board check is a plain copy: the record holds values only.
TEST(Board, AssignmentCopiesEveryField) {
    ensure_keys();
    const Board source = board_from_fen("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6");
    Board destination;
    std::memset(&destination, 0xA5, sizeof destination);
    destination.material[WHITE] = 77;

    destination = source;

    EXPECT_EQ(board_differences(destination, source), "");
}

TEST(Board, RecountMaterialCountsEveryTypeButTheKing) {
    ensure_keys();
    struct Case {
        const char* fen;
        uint16_t white, black;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - -", 0, 0},
        // 9 queens, 2 rooks, 2 bishops, 2 knights: the largest sum a legal game can reach.
        {"QQQQQQQQ/Q1RRBBNN/8/8/8/8/8/4K2k w - -", 13600, 0},
        {"rnbqk3/pppp4/8/8/8/8/4PP2/4K1NR b - -", 200 + 400 + 600, 600 + 400 + 400 + 1200 + 400},
    };
    for (const Case& c : cases) {
        Board b = board_from_fen(c.fen);
        b.material[WHITE] = b.material[BLACK] = 1;
        recount_material(b);
        EXPECT_EQ(b.material[WHITE], c.white) << c.fen;
        EXPECT_EQ(b.material[BLACK], c.black) << c.fen;
    }
}

// A promotion to a queen raises the mover's sum by 1100, and a fresh count agrees.
TEST(Board, RecountAfterPromotionAgreesWithTheMadeMove) {
    ensure_keys();
    Board b = board_from_fen("k7/4P3/8/8/8/8/8/4K3 w - -");
    ASSERT_EQ(b.material[WHITE], 100);
    MovePlayer player;
    ASSERT_TRUE(player.make(b, "e7e8", kind_promotion_queen));
    EXPECT_EQ(b.material[WHITE], 1200);
    recount_material(b);
    EXPECT_EQ(b.material[WHITE], 1200);
    EXPECT_EQ(b.material[BLACK], 0);
}
