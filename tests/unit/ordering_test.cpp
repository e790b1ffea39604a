// Move ordering: the capture sort, the killers brought forward, and the killer slots.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "search/ordering.h"
#include "test_support.h"

namespace {

// Distinct move words: entry i goes from square i to square i + 8.
Move m(int i) { return make_move_word(0, kind_quiet, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 8), PAWN); }

MoveList list_of(const std::vector<std::pair<Move, int32_t>>& entries, int captures) {
    MoveList list{};
    for (const auto& e : entries) {
        list.moves[list.count] = e.first;
        list.sort_keys[list.count] = e.second;
        ++list.count;
    }
    list.capture_count = static_cast<uint8_t>(captures);
    return list;
}

std::vector<std::pair<Move, int32_t>> entries_of(const MoveList& list) {
    std::vector<std::pair<Move, int32_t>> out;
    for (int i = 0; i < list.count; ++i) out.emplace_back(list.moves[i], list.sort_keys[i]);
    return out;
}

// A list of ten quiet moves m(0)..m(9) whose key is 100 + index, so a key shows where an entry came from.
MoveList ten_quiet_moves() {
    std::vector<std::pair<Move, int32_t>> e;
    for (int i = 0; i < 10; ++i) e.emplace_back(m(i), 100 + i);
    return list_of(e, 0);
}

class MoveOrdering : public testing::Test {
protected:
    void SetUp() override { clear_killers(killers); }
    Killers killers;
};

TEST_F(MoveOrdering, ExchangeSortOrdersTiesAsTheSwapsLeaveThem) {
    // Captures 5, 9 (M1), 9 (M2), 14, then two quiet moves whose order must stay.
    MoveList list = list_of({{m(0), 5}, {m(1), 9}, {m(2), 9}, {m(3), 14}, {m(4), 0}, {m(5), 50}}, 4);
    sort_captures(list);
    const std::vector<std::pair<Move, int32_t>> expected = {{m(3), 14}, {m(2), 9}, {m(1), 9}, {m(0), 5}, {m(4), 0}, {m(5), 50}};
    EXPECT_EQ(entries_of(list), expected);
}

TEST_F(MoveOrdering, EqualKeysAreNeverSwappedWithEachOther) {
    MoveList list = list_of({{m(0), 9}, {m(1), 9}, {m(2), 9}, {m(3), 4}}, 4);
    sort_captures(list);
    const std::vector<std::pair<Move, int32_t>> expected = {{m(0), 9}, {m(1), 9}, {m(2), 9}, {m(3), 4}};
    EXPECT_EQ(entries_of(list), expected);
}

// The order the search depends on is that of the plain exchange sort, ties included: for each i,
// every later j with a larger key than entry i's swaps with it. Random lists with few distinct
// keys (many ties, negative keys too) and lengths up to a full capture list, against that loop.
TEST_F(MoveOrdering, SortMakesTheSwapsOfThePlainExchangeSort) {
    std::mt19937 random(20261221);
    for (int round = 0; round < 2000; ++round) {
        const int captures = static_cast<int>(random() % 40);
        const int quiet = static_cast<int>(random() % 4);
        std::vector<std::pair<Move, int32_t>> entries;
        for (int i = 0; i < captures + quiet; ++i) entries.emplace_back(m(i), static_cast<int32_t>(random() % 7) - 2);
        std::vector<std::pair<Move, int32_t>> expected = entries;
        for (int i = 0; i < captures; ++i)
            for (int j = i + 1; j < captures; ++j)
                if (expected[i].second < expected[j].second) std::swap(expected[i], expected[j]);
        MoveList list = list_of(entries, captures);
        sort_captures(list);
        ASSERT_EQ(entries_of(list), expected) << "round " << round;
    }
}

TEST_F(MoveOrdering, NoCapturesLeavesTheListAlone) {
    MoveList list = list_of({{m(0), 1}, {m(1), 7}}, 0);
    sort_captures(list);
    const std::vector<std::pair<Move, int32_t>> expected = {{m(0), 1}, {m(1), 7}};
    EXPECT_EQ(entries_of(list), expected);
}

struct KillerCase {
    const char* name;
    int first, second;  // list index of each killer, -1 when the killer is not in the list
    uint8_t start;
    std::vector<int> order;  // resulting list, as old indexes
};

std::ostream& operator<<(std::ostream& os, const KillerCase& c) { return os << c.name; }

const KillerCase killer_cases[] = {
    {"both present", 7, 3, 0, {7, 3, 0, 1, 2, 4, 5, 6, 8, 9}},
    {"first absent", -1, 5, 0, {0, 5, 1, 2, 3, 4, 6, 7, 8, 9}},
    {"second absent", 4, -1, 0, {4, 0, 1, 2, 3, 5, 6, 7, 8, 9}},
    {"behind the best capture", 6, 2, 1, {0, 6, 2, 1, 3, 4, 5, 7, 8, 9}},
    {"first killer before start stays", 0, 4, 1, {0, 1, 4, 2, 3, 5, 6, 7, 8, 9}},
    {"already in place", 0, 1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
};

class KillersToFront : public MoveOrdering, public testing::WithParamInterface<KillerCase> {};

TEST_P(KillersToFront, MovesKillersWithTheirKeys) {
    const KillerCase& c = GetParam();
    const uint8_t ply = 9;
    killers.first[ply] = c.first >= 0 ? m(c.first) : m(40);  // m(40) is in no list here
    killers.second[ply] = c.second >= 0 ? m(c.second) : m(41);
    MoveList list = ten_quiet_moves();
    killers_to_front(killers, list, ply, c.start);
    std::vector<std::pair<Move, int32_t>> expected;
    for (int i : c.order) expected.emplace_back(m(i), 100 + i);
    EXPECT_EQ(entries_of(list), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(MoveOrdering, KillersToFront, testing::ValuesIn(killer_cases));

TEST_F(MoveOrdering, KillersOfAnotherPlyAreIgnored) {
    killers.first[3] = m(7);
    killers.second[3] = m(5);
    MoveList list = ten_quiet_moves();
    killers_to_front(killers, list, 4, 0);
    EXPECT_EQ(entries_of(list), entries_of(ten_quiet_moves()));
}

TEST_F(MoveOrdering, UpdateKillersShiftsFirstIntoSecond) {
    const MoveList list = ten_quiet_moves();
    update_killers(killers, list.moves[1], 6);
    EXPECT_EQ(killers.first[6], m(1));
    EXPECT_EQ(killers.second[6], 0u);

    update_killers(killers, list.moves[2], 6);
    EXPECT_EQ(killers.first[6], m(2));
    EXPECT_EQ(killers.second[6], m(1));

    // The move that is already first changes nothing.
    update_killers(killers, list.moves[2], 6);
    EXPECT_EQ(killers.first[6], m(2));
    EXPECT_EQ(killers.second[6], m(1));

    // Slots (m2, m1) and a new move m3: the old first becomes second.
    update_killers(killers, list.moves[3], 6);
    EXPECT_EQ(killers.first[6], m(3));
    EXPECT_EQ(killers.second[6], m(2));

    // Other plies are untouched.
    EXPECT_EQ(killers.first[5], 0u);
    EXPECT_EQ(killers.first[7], 0u);
}

TEST_F(MoveOrdering, ClearKillersEmptiesEveryPly) {
    for (int p = 0; p <= max_ply; ++p) {
        killers.first[p] = m(7);
        killers.second[p] = m(3);
    }
    clear_killers(killers);
    for (int p = 0; p <= max_ply; ++p) {
        EXPECT_EQ(killers.first[p], 0u) << p;
        EXPECT_EQ(killers.second[p], 0u) << p;
    }
    MoveList list = ten_quiet_moves();
    killers_to_front(killers, list, 0, 0);
    EXPECT_EQ(entries_of(list), entries_of(ten_quiet_moves()));
}

}  // namespace
