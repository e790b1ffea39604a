/*
 * Pins the ends of square_bit: index 0 is the lowest bit, 63 the highest.
 */
#include <gtest/gtest.h>

#include "board/tables.h"

TEST(Tables, SquareBitOfCorners) {
    EXPECT_EQ(square_bit[0], 0x1ULL);
    EXPECT_EQ(square_bit[63], 0x8000000000000000ULL);
}
