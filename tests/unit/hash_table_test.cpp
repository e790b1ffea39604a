// Transposition table: sizing, the two probes, the separate replacement of the move and score
// halves, and clearing.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

#include "hash/hash_table.h"
#include "search/stored_score.h"
#include "test_support.h"

namespace {

// The low 15 bits, 0x0BCD, pick slot 3021 in a table of 32768 slots, and the upper half,
// 0x12345678, is what an entry keeps as its lock.
constexpr uint64_t key_a = 0x12345678000A0BCDULL;
// Bit 45 is bit 13 of the upper half, so the lock becomes 0x12347678 and the two keys compete for
// one slot.
constexpr uint64_t key_a_other_lock = key_a ^ (1ULL << 45);  // same slot, different upper half

// Every move built here is a quiet rook move, so two of them differ only in their squares. No
// board stands behind them, and the tests only compare them as words.
Move mv(int from, int to) { return make_move_word(0, kind_quiet, static_cast<uint32_t>(from), static_cast<uint32_t>(to), ROOK); }

class TranspositionTable : public testing::Test {
protected:
    void SetUp() override {
        allocate_hash_table(table);
        clear_hash_table(table);
        reset_age(table);
    }
    void TearDown() override { free_hash_table(table); }

    // Finds the entry from the low key bits alone and compares no lock, so it also returns entries
    // that belong to another key or have been cleared. The mask is the slot count minus one, which
    // works as an index only because the count is a power of two.
    const HashEntry& slot(uint64_t key) const { return table.entries[static_cast<uint32_t>(key & table.mask)]; }

    // A move list of the given moves, in that order.
    static MoveList list_of(std::initializer_list<Move> moves) {
        MoveList list{};
        for (const Move m : moves) list.moves[list.count++] = m;
        return list;
    }

    // Stores the move with the given score, bound and remaining depth.
    void store(uint64_t key, Move move, int32_t score, uint8_t bound, uint8_t depth) {
        store_hash_entry(table, key, move, score, static_cast<Bound>(bound), depth);
    }

    HashTable table{};
};

// The rows fit a slot of 24 bytes: 1 MB has room for 43690 slots and rounds down to 32768, while 3
// MB holds exactly 131072. Without the limit at 1024, the 2000 row would give 67108864.
struct SizeCase {
    uint16_t megabytes;
    uint64_t slots;
};

const SizeCase size_cases[] = {
    {1, 32768},          {3, 131072},          {16, 524288}, {128, 4194304},
    {1024, 33554432},    {2000, 33554432},     // above 1024 counts as 1024
    {0, 32768},                                // 0 counts as 1
    {static_cast<uint16_t>(65537), 32768},     // the option value taken as 16 bits
};

TEST(TranspositionTableSize, LargestPowerOfTwoWithinTheBudget) {
    for (const SizeCase& c : size_cases) EXPECT_EQ(hash_slot_count(c.megabytes, exact_hash_most_megabytes), c.slots) << c.megabytes;
}

TEST_F(TranspositionTable, AllocationAndResizeAreEmpty) {
    EXPECT_EQ(table.mask, 32767u);
    ASSERT_NE(table.entries, nullptr);
    resize_hash_table(table, 3);
    clear_hash_table(table);
    EXPECT_EQ(table.mask, 131071u);
    // The step of 997 samples 132 of the 131072 slots, the last at 130607. The locks are read only
    // after the clear, so the check does not rely on what the resize leaves in the entries.
    for (uint64_t i = 0; i <= table.mask; i += 997) {
        EXPECT_EQ(table.entries[i].move_lock, 0u);
        EXPECT_EQ(table.entries[i].score_lock, 0u);
    }
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a, 0, {0, 1}), no_score);
}

TEST_F(TranspositionTable, OtherUpperHalfIsAnotherPosition) {
    store(key_a, mv(0, 8), 150, 2, 4);
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a_other_lock, 1, {149, 150}), no_score);
    EXPECT_EQ(stored_score_deciding<BLACK>(table, key_a_other_lock, 1, {1000, 1001}), no_score);

    MoveList list{};
    list.moves[0] = mv(1, 9);
    list.moves[1] = mv(0, 8);
    list.sort_keys[1] = 7;
    list.count = 2;
    stored_move_to_front(table, list, key_a_other_lock);
    EXPECT_EQ(list.moves[0], mv(1, 9));  // the move stored for key_a stays where it is
    EXPECT_EQ(list.moves[1], mv(0, 8));
    EXPECT_EQ(list.sort_keys[1], 7);

    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a, 1, {149, 150}), 150);
}

TEST_F(TranspositionTable, StoredDepthMustCoverTheRemainingDepth) {
    // Stored with three plies left.
    const Move moves[1] = {mv(0, 8)};
    store_hash_entry(table, key_a, moves[0], 150, bound_cutoff, 3);
    EXPECT_EQ(slot(key_a).score_depth, 3);
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a, 4, {149, 150}), no_score);
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a, 3, {149, 150}), 150);
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a, 2, {149, 150}), 150);
    // A negative remaining depth has to be compared as a signed number; taken as unsigned, -2
    // would be huge and the entry would be refused.
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a, -2, {149, 150}), 150);
}

// White wants high scores and Black low ones on one common scale. A cutoff score may equal the
// bound it has to reach, as 150 does with beta 150, but bounds 1 and 3 need a strict difference:
// for White 30 answers with alpha 31 and not with alpha 30.
struct ProbeCase {
    uint8_t bound;
    bool white;
    int32_t score, alpha, beta;
    int32_t expected;
};

std::ostream& operator<<(std::ostream& os, const ProbeCase& c) {
    // The bound is widened to int because a uint8_t would be streamed as a character.
    return os << (c.white ? "white" : "black") << " bound " << int{c.bound} << " score " << c.score << " window " << c.alpha
              << ".." << c.beta;
}

const ProbeCase probe_cases[] = {
    // Bound 2: a cutoff score, used when it still reaches the side to move's other bound.
    {2, true, 150, 149, 150, 150},
    {2, true, 150, 150, 151, no_score},
    {2, false, -40, -40, -39, -40},
    {2, false, -40, -41, -40, no_score},
    // Bounds 1 and 3: used only when the score falls below alpha (white) or above beta (black).
    {1, true, 30, 20, 60, no_score},
    {1, true, 30, 31, 60, 30},
    {1, true, 30, 10, 20, no_score},
    {3, true, 30, 31, 32, 30},
    {3, true, 30, 30, 31, no_score},
    {1, false, 30, 20, 60, no_score},
    {1, false, 30, 0, 29, 30},
    {1, false, 30, 40, 60, no_score},
    {3, false, 30, 28, 29, 30},
    {3, false, 30, 29, 30, no_score},
};

class ScoreProbe : public TranspositionTable, public testing::WithParamInterface<ProbeCase> {};

TEST_P(ScoreProbe, AnswersByBoundAndSide) {
    const ProbeCase& c = GetParam();
    store(key_a, mv(0, 8), c.score, c.bound, 4);
    // The side is a template argument, so the flag has to choose between two instantiations.
    // Stored and remaining depth are both 4, which leaves bound and window as the only reasons for
    // a refusal.
    const int32_t answer = c.white ? stored_score_deciding<WHITE>(table, key_a, 4, {c.alpha, c.beta})
                                   : stored_score_deciding<BLACK>(table, key_a, 4, {c.alpha, c.beta});
    EXPECT_EQ(answer, c.expected);
}

INSTANTIATE_TEST_SUITE_P(TranspositionTable, ScoreProbe, testing::ValuesIn(probe_cases));

struct ReplaceCase {
    const char* name;
    uint8_t first_age;      // the table's age at the first store
    int searches_later;     // searches begun (new_search) between the two stores
    uint64_t second_key;
    uint8_t second_depth;
    bool move_replaced, score_replaced;
};

std::ostream& operator<<(std::ostream& os, const ReplaceCase& c) { return os << c.name; }

// The first store: depth 6, score 100, bound 1. The second: score 50, bound 3.
const ReplaceCase replace_cases[] = {
    {"same search, shallower", 5, 0, key_a, 4, false, false},
    {"same search, equal depth", 5, 0, key_a, 6, true, true},
    {"same search, deeper", 5, 0, key_a, 7, true, true},
    {"one search later", 5, 1, key_a, 4, true, false},
    {"two searches later", 5, 2, key_a, 4, true, true},
    {"other key, same search", 5, 0, key_a_other_lock, 4, false, false},
    {"other key, two searches later", 5, 2, key_a_other_lock, 4, true, true},
    {"first search of a new game", 0, 1, key_a, 4, true, false},
    {"age wrapped from 251 to 1", 251, 1, key_a, 4, true, false},
    // The score's age test does not see across the wrap: 1 is not two searches past 251.
    {"two searches later across the wrap", 250, 2, key_a, 4, true, false},
};

class StoreReplacement : public TranspositionTable, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(StoreReplacement, HalvesFollowTheirOwnRules) {
    const ReplaceCase& c = GetParam();
    const Move first = mv(0, 8), second = mv(1, 9);
    table.age = c.first_age;
    store(key_a, first, 100, 1, 6);
    for (int i = 0; i < c.searches_later; ++i) new_search(table);
    const uint8_t second_age = table.age;
    store(c.second_key, second, 50, 3, c.second_depth);

    const HashEntry& e = slot(key_a);
    const uint32_t first_lock = static_cast<uint32_t>(key_a >> 32);
    const uint32_t second_lock = static_cast<uint32_t>(c.second_key >> 32);
    if (c.move_replaced) {
        EXPECT_EQ(e.move, second) << c.name;
        EXPECT_EQ(e.move_lock, second_lock) << c.name;
        EXPECT_EQ(e.move_depth, c.second_depth) << c.name;
        EXPECT_EQ(e.move_age, second_age) << c.name;
    } else {
        EXPECT_EQ(e.move, first) << c.name;
        EXPECT_EQ(e.move_lock, first_lock) << c.name;
        EXPECT_EQ(e.move_depth, 6) << c.name;
        EXPECT_EQ(e.move_age, c.first_age) << c.name;
    }
    if (c.score_replaced) {
        EXPECT_EQ(e.score, 50) << c.name;
        EXPECT_EQ(e.bound, 3) << c.name;
        EXPECT_EQ(e.score_lock, second_lock) << c.name;
        EXPECT_EQ(e.score_depth, c.second_depth) << c.name;
        EXPECT_EQ(e.score_age, second_age) << c.name;
    } else {
        EXPECT_EQ(e.score, 100) << c.name;
        EXPECT_EQ(e.bound, 1) << c.name;
        EXPECT_EQ(e.score_lock, first_lock) << c.name;
        EXPECT_EQ(e.score_depth, 6) << c.name;
        EXPECT_EQ(e.score_age, c.first_age) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(TranspositionTable, StoreReplacement, testing::ValuesIn(replace_cases));

// An empty slot takes both halves whatever the depth, even the horizon's 0: the probes find the
// move and the score (a cutoff of -7 for white: at least -7) at once.
TEST_F(TranspositionTable, EmptySlotTakesAStoreOfAnyDepth) {
    store(key_a, mv(2, 10), -7, bound_cutoff, 0);
    MoveList list = list_of({mv(0, 8), mv(2, 10)});
    stored_move_to_front(table, list, key_a);
    EXPECT_EQ(list.moves[0], mv(2, 10));
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a, 0, {-8, -7}), -7);
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a, 1, {-8, -7}), no_score);
}

TEST_F(TranspositionTable, StoredMoveComesToTheFront) {
    store(key_a, mv(3, 11), 0, 1, 2);
    MoveList list{};
    for (int i = 0; i < 5; ++i) {
        list.moves[i] = mv(i, i + 8);
        list.sort_keys[i] = 10 * i;
    }
    list.count = 5;
    stored_move_to_front(table, list, key_a);
    const int order[5] = {3, 0, 1, 2, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.moves[i], mv(order[i], order[i] + 8)) << i;
        EXPECT_EQ(list.sort_keys[i], 10 * order[i]) << i;
    }

    // The slot is ours but its move is not in the list.
    list.count = 2;
    list.moves[0] = mv(5, 13);
    list.moves[1] = mv(6, 14);
    stored_move_to_front(table, list, key_a);
    EXPECT_EQ(list.moves[0], mv(5, 13));
    EXPECT_EQ(list.moves[1], mv(6, 14));

    // The stored move last in the list comes first, the rest move up behind it in order.
    list.count = 3;
    list.moves[2] = mv(3, 11);
    list.sort_keys[0] = 1, list.sort_keys[1] = 2, list.sort_keys[2] = 3;
    stored_move_to_front(table, list, key_a);
    EXPECT_EQ(list.moves[0], mv(3, 11));
    EXPECT_EQ(list.moves[1], mv(5, 13));
    EXPECT_EQ(list.moves[2], mv(6, 14));
    EXPECT_EQ(list.sort_keys[0], 3);
    EXPECT_EQ(list.sort_keys[2], 2);
}

TEST_F(TranspositionTable, ClearEmptiesBothHalvesAndKeepsTheRest) {
    store(key_a, mv(3, 11), 150, 2, 4);
    clear_hash_table(table);
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a, 1, {149, 150}), no_score);
    EXPECT_EQ(stored_score_deciding<BLACK>(table, key_a, 1, {1000, 1001}), no_score);
    MoveList list = list_of({mv(1, 9), mv(3, 11)});
    stored_move_to_front(table, list, key_a);
    EXPECT_EQ(list.moves[0], mv(1, 9));
    EXPECT_EQ(list.moves[1], mv(3, 11));
    EXPECT_EQ(slot(key_a).move_lock, 0u);
    EXPECT_EQ(slot(key_a).score_lock, 0u);
    EXPECT_EQ(slot(key_a).move, mv(3, 11));
    EXPECT_EQ(slot(key_a).score, 150);
}

}  // namespace

// A slot read while another thread writes it: the lock of one store beside the score, bound or
// depth of another. A shared table refuses every such mixture of two stores of other keys in the
// slot; a table of one search never looks at the check word and finds what the lock says.
TEST_F(TranspositionTable, SharedTableRefusesATornScoreHalf) {
    store(key_a, mv(0, 8), 150, bound_exact, 6);
    const HashEntry whole = slot(key_a);
    store(key_a_other_lock, mv(1, 9), -40, bound_cutoff, 9);
    const HashEntry other = slot(key_a);
    struct Tear {
        const char* name;
        void (*mix)(HashEntry& e, const HashEntry& first);
    };
    const Tear tears[] = {
        {"the first lock", [](HashEntry& e, const HashEntry& first) { e.score_lock = first.score_lock; }},
        {"the first lock and score", [](HashEntry& e, const HashEntry& first) {
             e.score_lock = first.score_lock;
             e.score = first.score;
         }},
        {"the first lock, score and bound", [](HashEntry& e, const HashEntry& first) {
             e.score_lock = first.score_lock;
             e.score = first.score;
             e.bound = first.bound;
         }},
        {"all but the first depth", [](HashEntry& e, const HashEntry& first) {
             const uint8_t depth = e.score_depth;
             e = first;
             e.score_depth = depth;
         }},
    };
    HashEntry& e = table.entries[static_cast<uint32_t>(key_a & table.mask)];
    for (const Tear& t : tears) {
        e = other;
        t.mix(e, whole);
        table.shared = true;
        EXPECT_FALSE(probe_score(table, key_a).found) << t.name;
        table.shared = false;
        EXPECT_TRUE(probe_score(table, key_a).found) << t.name;
    }
    // Whole stores are found in a shared table as in one that is not.
    table.shared = true;
    e = whole;
    const StoredScore found = probe_score(table, key_a);
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.score, 150);
    EXPECT_EQ(found.depth, 6);
    e = other;
    EXPECT_TRUE(probe_score(table, key_a_other_lock).found);
    EXPECT_EQ(stored_score_deciding<WHITE>(table, key_a_other_lock, 9, {-60, -50}), -40);  // at least -40
    table.shared = false;
}
