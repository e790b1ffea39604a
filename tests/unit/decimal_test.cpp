// Decimal conversion of option and go values, and the Hash value of a setoption line.
#include <gtest/gtest.h>

#include <cstdint>

#include "uci/command_loop.h"
#include "uci/decimal.h"

// Both tests run rows of text through a parser and compare the int32_t it returns: parse_decimal
// for plain numbers, parse_hash_value for a whole setoption line. Leading blanks are skipped, one
// sign is accepted, and digits count up to the first other character; with no digit there the
// result is 0, so bad text and a real 0 look alike. The value is held to 64 bits first and cut to
// its low 32 bits afterwards, which is why 4294967298, or 2^32 + 2, reads as 2.
TEST(Decimal, Conversion) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"0", 0},
        {"123", 123},
        {"00012", 12},
        {"  42", 42},
        {"\t\n\v\f\r 7", 7},
        {"+5", 5},
        {"-17", -17},
        {"12abc", 12},
        {"1 2", 1},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"--5", 0},
        {"x5", 0},
        // The low 32 bits of the 64-bit value, as a signed number.
        {"2147483647", 2147483647},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MAX},
        {"4294967295", -1},
        {"4294967296", 0},
        {"4294967298", 2},
        {"-4294967295", 1},
        // Saturation at 2^63 - 1 and -2^63 (low 32 bits: -1 and 0), not wrapping.
        {"9223372036854775807", -1},
        {"9223372036854775808", -1},
        {"-9223372036854775808", 0},
        {"-9223372036854775809", 0},
        {"18446744073709551617", -1},
        {"-18446744073709551617", 0},
        {"99999999999999999999999999999999999999", -1},
        {"-99999999999999999999999999999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_decimal(c.text), c.value);
    }
}

// The number is read right after the exact text "Hash value", so a lower-case h or a second space
// inside it gives 0. Values such as -3 and 65536 come back as they are: this step applies no size
// limits.
TEST(Decimal, HashValueOfASetoptionLine) {
    struct Case {
        const char* line;
        int32_t value;
    };
    const Case cases[] = {
        {"setoption name Hash value 64", 64},
        {"setoption name Hash value 1", 1},
        {"setoption name Hash value 0", 0},
        {"setoption name Hash value 4096", 4096},
        {"setoption name Hash value 65536", 65536},
        {"setoption name Hash value -3", -3},
        {"setoption name Hash value   7", 7},
        {"setoption name Hash value 12MB", 12},
        {"setoption name Hash value", 0},
        {"setoption name Hash", 0},
        {"setoption name Other value 3", 0},
        {"setoption name hash value 3", 0},
        {"setoption name Hash  value 3", 0},
        {"setoption name Hash value 4294967297", 1},
        // Found anywhere in the line; the first occurrence counts.
        {"xHash value 12", 12},
        {"setoption Hash value 9 Hash value 5", 9},
        {"setoption name Hash value Hash value 5", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse_hash_value(c.line), c.value);
    }
}
