#include <gtest/gtest.h>

#include "test_support.h"

TEST(Board, StartPositionFields) {
    ensure_keys();
    const Board b = board_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(b.all_white_piece, 0x000000000000FFFFULL);
    EXPECT_EQ(b.all_black_piece, 0xFFFF000000000000ULL);
    EXPECT_EQ(b.white_piece[KING], 1ULL << 4);
    EXPECT_EQ(b.black_piece[KING], 1ULL << 60);
    EXPECT_EQ(b.white_name_from_coord[3], QUEEN);
    EXPECT_EQ(b.value_white_material, 4800);
    EXPECT_EQ(b.value_black_material, 4800);
}
