#include <gtest/gtest.h>

#include "hash/key_generator.h"

// Numbers recorded from rand() of the GNU C library 2.36 (Debian 12, x86-64), never seeded: the
// first twelve, the last number of one drawing of all piece keys (768 keys of five numbers) and
// the first of the next, and the 100000th.
TEST(KeyGenerator, ReproducesTheGnuLibrarySequence) {
    const int32_t first[12] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335,
                               719885386, 1649760492, 596516649, 1189641421, 1025202362, 1350490027};
    KeyGenerator generator = seeded_key_generator();
    int n = 0;
    for (const int32_t expected : first) EXPECT_EQ(next_key_number(generator), expected) << "number " << ++n;
    int32_t number = 0;
    for (n = 13; n <= 3839; ++n) number = next_key_number(generator);
    EXPECT_EQ(next_key_number(generator), 1116323015);  // the 3840th
    EXPECT_EQ(next_key_number(generator), 736017566);   // the 3841st
    for (n = 3842; n <= 100000; ++n) {
        number = next_key_number(generator);
        ASSERT_GE(number, 0);
    }
    EXPECT_EQ(number, 660658275);  // the 100000th
}
