// Principal variation: recording the current line and the save/restore protocol of PV nodes.
#include <gtest/gtest.h>

#include "search/pv.h"
#include "test_support.h"

namespace {

Move mv(int from, int to) { return make_move_word(0, kind_quiet, static_cast<uint32_t>(from), static_cast<uint32_t>(to), KNIGHT); }

class PvLines : public testing::Test {
protected:
    void SetUp() override {
        pv_table = PvTable{};
        for (int p = 0; p <= max_ply; ++p) pv_table.current.moves[p] = mv(p % 64, (p + 17) % 64);
    }
    PvTable pv_table;
};

TEST_F(PvLines, RecordLineAtPlyZeroLeavesAnEmptyLine) {
    pv_table.best.length = 6;
    pv_table.best.score = 55;
    record_line(pv_table, -1000000, 0);
    EXPECT_EQ(pv_table.best.length, 0);
    EXPECT_EQ(pv_table.best.score, -1000000);
}

TEST_F(PvLines, RecordLineCopiesTheMovesBeforeThePly) {
    record_line(pv_table, 0, 3);
    const PvLine& best = pv_table.best;
    ASSERT_EQ(best.length, 3);
    EXPECT_EQ(best.score, 0);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(best.moves[p], mv(p, p + 17)) << p;
}

TEST_F(PvLines, SaveThenRestoreBringsBackTheSavedLine) {
    record_line(pv_table, 42, 4);
    PvLine own{};
    save_best_line(pv_table, own);
    EXPECT_EQ(own.length, 4);
    EXPECT_EQ(own.score, 42);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(own.moves[p], mv(p, p + 17));

    // With nothing in between the shared line is unchanged.
    restore_best_line(pv_table, own);
    EXPECT_EQ(pv_table.best.length, 4);
    EXPECT_EQ(pv_table.best.score, 42);

    // A later child overwrites the shared line; the restore puts the saved one back.
    pv_table.current.moves[0] = mv(1, 2);
    record_line(pv_table, -7, 6);
    restore_best_line(pv_table, own);
    EXPECT_EQ(pv_table.best.length, 4);
    EXPECT_EQ(pv_table.best.score, 42);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pv_table.best.moves[p], mv(p, p + 17)) << p;
}

// The search writes the move it tries at each ply into the current line; a line recorded below
// holds the latest move tried at every ply above it, and a line recorded higher up is cut there.
TEST_F(PvLines, RecordedLineHoldsTheLatestMoveOfEachPly) {
    pv_table.current.moves[2] = mv(40, 50);
    record_line(pv_table, 17, 5);
    ASSERT_EQ(pv_table.best.length, 5);
    EXPECT_EQ(pv_table.best.moves[1], mv(1, 18));
    EXPECT_EQ(pv_table.best.moves[2], mv(40, 50));
    EXPECT_EQ(pv_table.best.moves[4], mv(4, 21));

    pv_table.current.moves[1] = mv(9, 10);
    record_line(pv_table, -3, 2);
    ASSERT_EQ(pv_table.best.length, 2);
    EXPECT_EQ(pv_table.best.moves[1], mv(9, 10));
    EXPECT_EQ(pv_table.best.score, -3);
}

}  // namespace
