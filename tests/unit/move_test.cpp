/*
 * Checks how a move is packed into one 32-bit word and read back. Known moves are built from their
 * five fields and compared with words written out in the table, then each reader has to give its
 * own field back from that word. Two further tests cover the bits above the piece field and the
 * piece behind each promotion kind.
 */
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/move.h"

// captured bits 0-5, kind 6-11, from 12-17, to 18-23, piece 24-26.
TEST(MoveWord, LayoutOfKnownMoves) {
    struct Case {
        const char* what;
        uint32_t captured, kind, from, to, piece;
        // A literal, so a shift that writer and readers got wrong in the same way would still
        // show. For g7xh8: 4 | 25<<6 | 54<<12 | 63<<18 | 1<<24 = 0x01FF6644.
        Move word;
    };
    const Case cases[] = {
        {"white e2-e4", 0, 1, 12, 28, 1, 0x0170C040u},            // 1<<6 | 12<<12 | 28<<18 | 1<<24
        {"black king side castling", 0, 4, 60, 62, 6, 0x06FBC100u},  // 4<<6 | 60<<12 | 62<<18 | 6<<24
        {"g7xh8 rook, promoting to a queen", 4, 25, 54, 63, 1, 0x01FF6644u},
        {"every field at its largest", 63, 63, 63, 63, 7, 0x07FFFFFFu},
        {"h8 to a1 by a queen taking a knight", 2, 2, 63, 0, 5, 0x0503F082u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(make_move_word(c.captured, c.kind, c.from, c.to, c.piece), c.word) << c.what;
        EXPECT_EQ(move_captured(c.word), c.captured) << c.what;
        EXPECT_EQ(move_kind(c.word), c.kind) << c.what;
        EXPECT_EQ(move_from(c.word), c.from) << c.what;
        EXPECT_EQ(move_to(c.word), c.to) << c.what;
        EXPECT_EQ(move_piece(c.word), c.piece) << c.what;
    }
}

// The readers ignore bits 27-31, so nothing above the piece field leaks into a field.
TEST(MoveWord, HighBitsDoNotLeakIntoFields) {
    // e2-e4 with bits 27-31 set on top: a plain shift by 24 without a mask would give 249 as the
    // piece, not 1.
    const Move w = 0xF8000000u | 0x0170C040u;
    EXPECT_EQ(move_piece(w), 1u);
    EXPECT_EQ(move_to(w), 28u);
    EXPECT_EQ(move_from(w), 12u);
    EXPECT_EQ(move_kind(w), 1u);
    EXPECT_EQ(move_captured(w), 0u);
}

// Each of the eight promotion kinds names the piece it promotes to.
TEST(MoveWord, PromotionPieceOfEachKind) {
    struct Case {
        MoveKind kind;
        uint32_t piece;
    };
    const Case cases[] = {
        {kind_promotion_knight, KNIGHT},         {kind_promotion_bishop, BISHOP},
        {kind_promotion_rook, ROOK},             {kind_promotion_queen, QUEEN},
        {kind_capture_promotion_knight, KNIGHT}, {kind_capture_promotion_bishop, BISHOP},
        {kind_capture_promotion_rook, ROOK},     {kind_capture_promotion_queen, QUEEN},
    };
    for (const Case& c : cases) EXPECT_EQ(promotion_piece(c.kind), c.piece) << "kind " << c.kind;
}
