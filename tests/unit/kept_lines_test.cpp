// The store of lines read during a search: kept in order, bounded by count and by bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "io/line_input.h"
#include "session/kept_lines.h"

namespace {

std::unique_ptr<KeptLines> empty_store() { return std::make_unique<KeptLines>(); }

std::string take(KeptLines& kept) {
    static char line[line_buffer_size];
    return take_kept_line(kept, line, sizeof line) ? std::string(line) : std::string("<none>");
}

}  // namespace

TEST(KeptLines, TakenOldestFirstAndInterleavedWithNewOnes) {
    auto kept = empty_store();
    EXPECT_EQ(take(*kept), "<none>");
    ASSERT_TRUE(keep_line(*kept, "position startpos moves e2e4"));
    ASSERT_TRUE(keep_line(*kept, ""));  // an empty line is a line too: it is answered as unknown
    ASSERT_TRUE(keep_line(*kept, "go depth 4"));
    EXPECT_EQ(take(*kept), "position startpos moves e2e4");
    // A kept go that runs may keep more lines; they come after the older ones.
    ASSERT_TRUE(keep_line(*kept, "ucinewgame"));
    EXPECT_EQ(take(*kept), "");
    EXPECT_EQ(take(*kept), "go depth 4");
    EXPECT_EQ(take(*kept), "ucinewgame");
    EXPECT_EQ(take(*kept), "<none>");
    EXPECT_EQ(kept->bytes, 0u);
}

TEST(KeptLines, AtMost1024Lines) {
    auto kept = empty_store();
    for (int i = 0; i < 1024; ++i) ASSERT_TRUE(keep_line(*kept, std::to_string(i).c_str())) << i;
    EXPECT_FALSE(keep_line(*kept, "isready"));
    EXPECT_EQ(take(*kept), "0");
    EXPECT_TRUE(keep_line(*kept, "1024"));  // room again once one has run
    for (int i = 1; i <= 1024; ++i) ASSERT_EQ(take(*kept), std::to_string(i));
    EXPECT_EQ(take(*kept), "<none>");
}

TEST(KeptLines, AtMostOneMebibyte) {
    auto kept = empty_store();
    // 16 lines of the longest length a line buffer holds fill 1048544 of the 1048576 bytes.
    const std::string longest(line_buffer_size - 1, 'x');
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(keep_line(*kept, longest.c_str())) << i;
    EXPECT_FALSE(keep_line(*kept, longest.c_str()));
    const std::string rest(kept_bytes_most - kept->bytes - 1, 'y');  // exactly fills the store
    EXPECT_FALSE(keep_line(*kept, (rest + "z").c_str()));
    EXPECT_TRUE(keep_line(*kept, rest.c_str()));
    EXPECT_EQ(kept->bytes, kept_bytes_most);
    EXPECT_FALSE(keep_line(*kept, ""));
    for (int i = 0; i < 16; ++i) ASSERT_EQ(take(*kept), longest);
    EXPECT_EQ(take(*kept), rest);
}
