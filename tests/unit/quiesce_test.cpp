// Quiescence search: stand-pat, delta pruning of whole kinds of targets, king captures, and the
// line it records.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "search/quiesce.h"
#include "search/pv.h"
#include "test_support.h"

namespace {

constexpr Move untouched = 0xFFFFFFFFu;  // no real move word


class Quiescence : public testing::Test {
protected:
    void SetUp() override {
        ensure_keys();
        pv_table = PvTable{};
        for (Move& m : pv_table.current.moves) m = untouched;
        pv_table.best.length = 77;
    }
    SearchState state{};
    PvTable& pv_table = state.carried.lines;
};

// Static score 0 in each position below (material level, positional terms cancel):
//   pawns:  e4 15 + 20 open, d5 the same for black.
//   knight: Nd3 12 against Nc5 12.   bishop: Bd3 12 against Bb5 12.
//   rook:   Ra1 and Ra8 see 7 squares each.   queen and kings: no terms.
const char* const pawns = "4k3/8/8/3p4/4P3/8/8/4K3 w - -";
const char* const knights = "4k3/8/8/2n5/8/3N4/8/4K3 w - -";
const char* const bishops = "4k3/8/8/1b6/8/3B4/8/4K3 w - -";
const char* const rooks = "r3k3/8/8/8/8/8/8/R3K3 w - -";
const char* const queens = "q3k3/8/8/8/8/8/8/Q3K3 w - -";
const char* const kings = "4k3/8/8/8/8/8/8/4K3 w - -";

struct DeltaCase {
    const char* fen;
    int32_t alpha, beta;
    int32_t expected;
    const char* capture;  // the capture made at the node, or nullptr when none is generated
};

std::ostream& operator<<(std::ostream& os, const DeltaCase& c) {
    return os << c.fen << " alpha " << c.alpha << " beta " << c.beta;
}

// After the single capture the black node stands pat on:
//   exd5: white pawn d5 alone, 100 + 20 + 30 + 40 = 190.   Nxc5: 400 + 13.   Bxb5: 400 + 12.
//   Rxa8: 600 + 7.   Qxa8: 1200.
const DeltaCase delta_cases[] = {
    {kings, 200, 300, 160, nullptr},        // nothing generated at all
    {pawns, 161, 300, 160, nullptr},        // 0 < 161 - 160: pawns are no targets
    {pawns, 160, 300, 190, "e4d5"},         // 0 is not below 0: the pawn capture is searched
    {knights, 200, 300, 413, "d3c5"},       // minor pieces stay targets below alpha - 500
    {bishops, 200, 300, 412, "d3b5"},
    {knights, 500, 600, 413, "d3c5"},       // 0 is not below 0
    {knights, 501, 600, 160, nullptr},      // knights removed as well
    {rooks, 700, 800, 607, "a1a8"},         // rooks stay targets
    {rooks, 701, 800, 160, nullptr},        // rooks removed as well
    {queens, 800, 2000, 1200, "a1a8"},      // the queen is never removed
};

class QuiescenceDelta : public Quiescence, public testing::WithParamInterface<DeltaCase> {};

TEST_P(QuiescenceDelta, TargetsBelowTheMarginAreNotGenerated) {
    const DeltaCase& c = GetParam();
    Board b = board_from_fen(c.fen);
    const Board before = b;
    EXPECT_EQ(quiesce<WHITE>(state, b, {c.alpha, c.beta}, 5, 1), c.expected);
    if (c.capture) EXPECT_EQ(move_name(pv_table.current.moves[5]), c.capture);
    else EXPECT_EQ(pv_table.current.moves[5], untouched);
    EXPECT_TRUE(same_position(b, before));
}

INSTANTIATE_TEST_SUITE_P(Quiescence, QuiescenceDelta, testing::ValuesIn(delta_cases));

TEST_F(Quiescence, StandPatAtBetaReturnsAtOnce) {
    // White pawn e4 with black queen d5: 100 - 1200 + e4 (15 + 30 open + 30 passed) = -1025.
    Board b = board_from_fen("4k3/8/8/3q4/4P3/8/8/4K3 w - -");
    EXPECT_EQ(quiesce<WHITE>(state, b, {-2000, -1025}, 0, 1), -1025);
    EXPECT_EQ(pv_table.current.moves[0], untouched);
    // One above: exd5 is played; black stands pat on 190 but all pieces are off its targets, so it
    // answers 190 - 160.
    EXPECT_EQ(quiesce<WHITE>(state, b, {-2000, -1024}, 0, 1), 30);
    EXPECT_EQ(move_name(pv_table.current.moves[0]), "e4d5");
}

TEST_F(Quiescence, BlackPrunesTheSameWay) {
    Board b = board_from_fen("4k3/8/8/8/8/8/8/4K3 b - -");
    EXPECT_EQ(quiesce<BLACK>(state, b, {-300, -200}, 5, 1), -160);
}

TEST_F(Quiescence, RecordsTheLineOfTheCaptureThatRaisedAlpha) {
    Board b = board_from_fen(pawns);
    pv_table.current.moves[0] = make_move_word(0, kind_quiet, sq("g1"), sq("f3"), KNIGHT);
    pv_table.current.moves[1] = make_move_word(0, kind_quiet, sq("g8"), sq("f6"), KNIGHT);
    EXPECT_EQ(quiesce<WHITE>(state, b, {-100, 300}, 2, 1), 190);
    const PvLine& line = pv_table.best;
    ASSERT_EQ(line.length, 3);
    EXPECT_EQ(line.score, 190);
    EXPECT_EQ(move_name(line.moves[0]), "g1f3");
    EXPECT_EQ(move_name(line.moves[1]), "g8f6");
    EXPECT_EQ(move_name(line.moves[2]), "e4d5");
}

TEST_F(Quiescence, WithoutLineFlagNothingIsRecorded) {
    Board b = board_from_fen(pawns);
    EXPECT_EQ(quiesce<WHITE>(state, b, {-100, 300}, 2, 0), 190);
    EXPECT_EQ(pv_table.best.length, 77);
    EXPECT_EQ(pv_table.current.moves[2], untouched);
}

TEST_F(Quiescence, KingCaptureScoresAsMateAtThatPly) {
    // Black rook e5 takes the white king: -(1000000 - 4000). Static score: -600 - 6 (rook e6 e7, e4..e1).
    Board b = board_from_fen("4k3/8/8/4r3/8/8/8/4K3 b - -");
    const Board before = b;
    EXPECT_EQ(quiesce<BLACK>(state, b, {-1000, 1000}, 4, 1), -996000);
    EXPECT_EQ(pv_table.best.length, 4);
    EXPECT_EQ(pv_table.best.score, -996000);
    EXPECT_EQ(move_name(pv_table.current.moves[4]), "e5e1");
    EXPECT_TRUE(same_position(b, before));

    // A stand-pat at or below alpha ends the call before the capture.
    pv_table.current.moves[4] = untouched;
    EXPECT_EQ(quiesce<BLACK>(state, b, {-606, 1000}, 4, 1), -606);
    EXPECT_EQ(pv_table.current.moves[4], untouched);

    Board w = board_from_fen("4k3/8/8/8/4R3/8/8/4K3 w - -");
    EXPECT_EQ(quiesce<WHITE>(state, w, {-1000, 1000}, 2, 0), 998000);
}

TEST_F(Quiescence, CheckIsNotDetected) {
    // White is mated on the back rank but has no capture: the stand-pat stays.
    // -400 material; g2 30 and h2 20 open; black rook a1 sees 7 squares.
    Board b = board_from_fen("4k3/8/8/8/8/8/6PP/r6K w - -");
    EXPECT_EQ(quiesce<WHITE>(state, b, {-9999999, 9999999}, 3, 0), -357);
}

TEST_F(Quiescence, LastPlyOfTheLineArraysStandsPat) {
    Board b = board_from_fen(pawns);
    EXPECT_EQ(quiesce<WHITE>(state, b, {-100, 300}, 100, 1), 0);
    EXPECT_EQ(pv_table.current.moves[100], untouched);
    EXPECT_EQ(pv_table.best.length, 100);
    EXPECT_EQ(pv_table.best.score, 0);
    // One ply earlier the capture is still played; its reply at ply 100 stands pat.
    EXPECT_EQ(quiesce<WHITE>(state, b, {-100, 300}, 99, 1), 190);
    EXPECT_EQ(move_name(pv_table.current.moves[99]), "e4d5");
    EXPECT_EQ(pv_table.current.moves[100], untouched);
}

}  // namespace
