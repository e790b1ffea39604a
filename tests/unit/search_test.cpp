// Alpha-beta nodes set up directly: mate and stalemate scores, the static cutoff, killers and
// table stores at cutoffs, the stop flag, repetition, and null-move pruning.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "hash/hash_table.h"
#include "hash/game_history.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/search.h"
#include "test_support.h"

namespace {

constexpr uint8_t sentinel_length = 99;

// One search state for the nodes set up here, its parts under short names.
SearchState state;
SearchControl& search_control = state.control;
Killers& killers = state.killers;
PvTable& pv_table = state.carried.lines;

class AlphaBeta : public testing::Test {
protected:
    void SetUp() override {
        ensure_keys();
        search_control.stop = 0;
        search_control.poll_count = 0;
        search_control.nodes = 0;
        search_control.null_move_off = true;
        search_control.time_limit = 0;
        allocate_hash_table(hash_table);
        clear_hash_table(hash_table);
        hash_table.age = 1;
        clear_killers(killers);
        pv_table = PvTable{};
        pv_table.best.length = sentinel_length;
        for (uint64_t& k : state.path_keys) k = 0;
        game_history.game_key_count = 0;
    }

    // The position as a node at `ply`: its key is the search line's entry for that ply.
    static Board node(const char* fen, uint8_t ply) {
        Board b = board_from_fen(fen);
        state.path_keys[ply] = b.key;
        return b;
    }

    static const HashEntry& slot(const Board& b) {
        return hash_table.entries[static_cast<uint32_t>(b.key & hash_table.mask)];
    }

    static int32_t search(Board& b, int32_t alpha, int32_t beta, int limit, int ply, bool pv, bool checked,
                          uint32_t last_kind = kind_quiet, bool below_null = false) {
        const Node node{limit, ply, last_kind,
                        uint8_t(flag_if(pv, pv_node) | flag_if(checked, in_check) | flag_if(below_null, after_null))};
        return with_colour(b.side_to_move, [&](auto us) { return ::search<us()>(state, b, {alpha, beta}, node); });
    }
};


// ---------------------------------------------------------------------------------------------
// Positions without a legal move.

struct EndCase {
    const char* fen;
    uint8_t ply;
    uint8_t in_check;
    int32_t expected;
};

std::ostream& operator<<(std::ostream& os, const EndCase& c) { return os << c.fen << " at ply " << int{c.ply}; }

const EndCase end_cases[] = {
    {"4k3/8/8/8/8/8/6PP/r6K w - -", 3, 1, -1000000 + 3 * 1000},  // white mated on the back rank
    {"R6k/6pp/8/8/8/8/8/4K3 b - -", 2, 1, 1000000 - 2 * 1000},   // black mated on the back rank
    {"7k/5Q2/6K1/8/8/8/8/8 b - -", 2, 0, 0},                     // black stalemated
    {"8/8/8/8/8/6k1/5q2/7K w - -", 1, 0, 0},                     // white stalemated
};

class NoLegalMove : public AlphaBeta, public testing::WithParamInterface<EndCase> {};

TEST_P(NoLegalMove, ScoresByPlyAndRecordsTheLineInPvNodes) {
    const EndCase& c = GetParam();
    Board b = node(c.fen, c.ply);
    const Board before = b;
    EXPECT_EQ(search(b, -infinity_score, infinity_score, c.ply + 1, c.ply, 1, c.in_check), c.expected);
    EXPECT_EQ(pv_table.best.length, c.ply);
    EXPECT_EQ(pv_table.best.score, c.expected);
    EXPECT_EQ(search_control.nodes, 0u);
    EXPECT_EQ(slot(b).move_lock, 0u);
    EXPECT_EQ(slot(b).score_lock, 0u);
    EXPECT_TRUE(same_position(b, before));
}

TEST_P(NoLegalMove, NullWindowNodeScoresTheSameWithoutRecording) {
    const EndCase& c = GetParam();
    Board b = node(c.fen, c.ply);
    EXPECT_EQ(search(b, 0, 1, c.ply + 1, c.ply, 0, c.in_check), c.expected);
    EXPECT_EQ(pv_table.best.length, sentinel_length);
    EXPECT_EQ(slot(b).score_lock, 0u);
}

INSTANTIATE_TEST_SUITE_P(AlphaBeta, NoLegalMove, testing::ValuesIn(end_cases));

// ---------------------------------------------------------------------------------------------
// Static cutoff. White: rook a1 (file a2..a6, 5), king a7, black king h8, black pawn e3
// (end table 25, open 30, passed 50): material 500, positional -100, static score 400.
// Black: the mirror image, material -500, positional +100, static score -400.

const char* const rook_up = "7k/K7/8/8/8/4p3/8/R7 w - -";
const char* const rook_down = "r7/8/4P3/8/8/8/k7/7K b - -";

struct StaticCase {
    const char* fen;
    uint8_t depth;  // limit - ply
    int32_t bound;  // beta of a white node, alpha of a black node
    uint8_t in_check, pv;
    bool cut;
};

std::ostream& operator<<(std::ostream& os, const StaticCase& c) {
    return os << c.fen << " depth " << int{c.depth} << " bound " << c.bound << " in_check " << int{c.in_check} << " pv "
              << int{c.pv};
}

const StaticCase static_cases[] = {
    {rook_up, 1, 200, 0, 0, true},    // 500 - 130 >= 200 and 400 >= 330
    {rook_up, 1, 270, 0, 0, true},    // 400 >= 400
    {rook_up, 1, 271, 0, 0, false},   // 400 < 401
    {rook_up, 1, 371, 0, 0, false},   // 370 < 371: not even evaluated
    {rook_up, 2, 100, 0, 0, true},    // margin 300: 200 >= 100 and 400 >= 400
    {rook_up, 2, 101, 0, 0, false},
    {rook_up, 4, 100, 0, 0, true},
    {rook_up, 4, 101, 0, 0, false},
    {rook_up, 5, 100, 0, 0, false},   // five plies left: no static cutoff
    {rook_up, 1, 200, 1, 0, false},   // in check
    {rook_up, 1, 200, 0, 1, false},   // principal variation
    {rook_down, 1, -200, 0, 0, true},
    {rook_down, 1, -270, 0, 0, true},
    {rook_down, 1, -271, 0, 0, false},
    {rook_down, 1, -371, 0, 0, false},
};

class StaticCutoff : public AlphaBeta, public testing::WithParamInterface<StaticCase> {};

TEST_P(StaticCutoff, ReturnsTheStaticScoreBeforeAnyMove) {
    const StaticCase& c = GetParam();
    const uint8_t ply = 1;
    Board b = node(c.fen, ply);
    const bool white = b.side_to_move == WHITE;
    const int32_t alpha = white ? c.bound - 1 : c.bound;
    const int32_t beta = white ? c.bound : c.bound + 1;
    const int32_t score = search(b, alpha, beta, static_cast<uint8_t>(ply + c.depth), ply, c.pv, c.in_check);
    if (c.cut) {
        EXPECT_EQ(score, white ? 400 : -400);
        EXPECT_EQ(search_control.nodes, 0u);
        EXPECT_EQ(slot(b).score_lock, 0u);
    } else {
        EXPECT_GT(search_control.nodes, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(AlphaBeta, StaticCutoff, testing::ValuesIn(static_cases));

// ---------------------------------------------------------------------------------------------
// A node with one legal move, Ka1-b1 (b2 is covered by the black king and the a3 pawn).
// Its static score is -27 (black king c3 end table 2, black pawn a3 end table 25, the pawns
// block each other). After Kb1 black stands pat on -27 as well; above its beta + 700 it takes
// every white piece off its targets and answers -27 - 160.

const char* const one_move = "8/8/8/8/8/p1k5/P7/K7 w - -";

struct StoreCase {
    const char* name;
    uint8_t pv;
    int32_t alpha, beta;
    int32_t expected;
    uint8_t bound;
    bool killer;
};

std::ostream& operator<<(std::ostream& os, const StoreCase& c) { return os << c.name; }

const StoreCase store_cases[] = {
    {"cutoff", 1, -5001, -5000, -187, 2, true},
    {"fail low", 0, 5000, 5001, -27, 3, false},
    {"exact", 1, -1000, 1000, -27, 1, false},
};

class OneLegalMove : public AlphaBeta, public testing::WithParamInterface<StoreCase> {};

TEST_P(OneLegalMove, StoresTheResultWithItsBound) {
    const StoreCase& c = GetParam();
    const uint8_t ply = 2;
    Board b = node(one_move, ply);
    const Board before = b;
    EXPECT_EQ(search(b, c.alpha, c.beta, ply + 1, ply, c.pv, 0), c.expected) << c.name;
    EXPECT_EQ(search_control.nodes, 1u) << c.name;  // the illegal king moves count for nothing
    EXPECT_TRUE(same_position(b, before)) << c.name;

    const HashEntry& e = slot(b);
    EXPECT_EQ(e.score_lock, static_cast<uint32_t>(b.key >> 32)) << c.name;
    EXPECT_EQ(e.score, c.expected) << c.name;
    EXPECT_EQ(e.bound, c.bound) << c.name;
    EXPECT_EQ(e.score_depth, 1) << c.name;
    EXPECT_EQ(move_name(e.move), "a1b1") << c.name;

    if (c.killer) EXPECT_EQ(move_name(killers.first[ply]), "a1b1") << c.name;
    else EXPECT_EQ(killers.first[ply], 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(AlphaBeta, OneLegalMove, testing::ValuesIn(store_cases));

TEST_F(AlphaBeta, ExactNodeLeavesItsLineInThePvTable) {
    const uint8_t ply = 2;
    pv_table.current.moves[0] = make_move_word(0, kind_quiet, sq("b1"), sq("a1"), KING);
    pv_table.current.moves[1] = make_move_word(0, kind_quiet, sq("d3"), sq("c3"), KING);
    Board b = node(one_move, ply);
    EXPECT_EQ(search(b, -1000, 1000, ply + 1, ply, 1, 0), -27);
    const PvLine& line = pv_table.best;
    ASSERT_EQ(line.length, 3);
    EXPECT_EQ(line.score, -27);
    EXPECT_EQ(move_name(line.moves[0]), "b1a1");
    EXPECT_EQ(move_name(line.moves[1]), "d3c3");
    EXPECT_EQ(move_name(line.moves[2]), "a1b1");
}

struct KillerCase {
    const char* fen;
    const char* cutting_move;
    int32_t expected;
    bool killer;
};

std::ostream& operator<<(std::ostream& os, const KillerCase& c) { return os << c.fen; }

// The first capture cuts off. After it black stands pat with every white piece off its targets:
//   axb3: pawn b3 (10 + 30 + 20) against king c3 (2): 100 + 58 - 160.
//   exd6 en passant: pawn d6 (25 + 30 + 50): 100 + 105 - 160.
const KillerCase killer_cases[] = {
    {"8/8/8/8/8/1pk5/P7/K7 w - -", "a2b3", -2, false},       // plain capture: no killer
    {"8/8/8/3pP3/8/8/8/K1k5 w - d6", "e5d6", 45, true},     // en passant capture: killer
};

class CutoffKillers : public AlphaBeta, public testing::WithParamInterface<KillerCase> {};

TEST_P(CutoffKillers, OnlyMovesOtherThanPlainCapturesBecomeKillers) {
    const KillerCase& c = GetParam();
    const uint8_t ply = 2;
    Board b = node(c.fen, ply);
    EXPECT_EQ(search(b, -5001, -5000, ply + 1, ply, 1, 0), c.expected);
    EXPECT_EQ(search_control.nodes, 1u);
    EXPECT_EQ(slot(b).bound, 2);
    EXPECT_EQ(move_name(slot(b).move), c.cutting_move);
    if (c.killer) EXPECT_EQ(move_name(killers.first[ply]), c.cutting_move);
    else EXPECT_EQ(killers.first[ply], 0u);
    EXPECT_EQ(killers.second[ply], 0u);
}

INSTANTIATE_TEST_SUITE_P(AlphaBeta, CutoffKillers, testing::ValuesIn(killer_cases));

// ---------------------------------------------------------------------------------------------
// Stop flag, horizon and repetition.

TEST_F(AlphaBeta, StopFlagMakesEveryNodeReturnZero) {
    search_control.stop = 1;
    Board mated = node("4k3/8/8/8/8/8/6PP/r6K w - -", 3);
    EXPECT_EQ(search(mated, -infinity_score, infinity_score, 4, 3, 1, 1), 0);

    Board b = node(one_move, 2);
    EXPECT_EQ(search(b, -1000, 1000, 2, 2, 1, 0), 0);  // at the horizon
    state.path_keys[4] = state.path_keys[0] = b.key;
    EXPECT_EQ(search(b, -1000, 1000, 6, 4, 1, 0), 0);  // repeated
    EXPECT_EQ(search(b, 5000, 5001, 3, 2, 0, 0), 0);   // would fail low

    EXPECT_EQ(search_control.poll_count, 0);
    EXPECT_EQ(search_control.nodes, 0u);
    EXPECT_EQ(pv_table.best.length, sentinel_length);
    EXPECT_EQ(slot(b).score_lock, 0u);
    EXPECT_EQ(slot(mated).score_lock, 0u);
}

TEST_F(AlphaBeta, HorizonCountsThePollAndHandsOverToQuiescence) {
    Board b = node(one_move, 2);
    EXPECT_EQ(search(b, -1000, 1000, 2, 2, 1, 0), -27);
    EXPECT_EQ(search_control.poll_count, 1);
    EXPECT_EQ(search_control.nodes, 0u);
    EXPECT_EQ(pv_table.best.length, 2);
    EXPECT_EQ(pv_table.best.score, -27);
}

TEST_F(AlphaBeta, RepetitionOnTheLineIsADraw) {
    pv_table.current.moves[0] = make_move_word(0, kind_quiet, sq("a1"), sq("b1"), KING);
    pv_table.current.moves[1] = make_move_word(0, kind_quiet, sq("c3"), sq("d3"), KING);
    pv_table.current.moves[2] = make_move_word(0, kind_quiet, sq("b1"), sq("a1"), KING);
    pv_table.current.moves[3] = make_move_word(0, kind_quiet, sq("d3"), sq("c3"), KING);
    Board b = node(one_move, 4);
    state.path_keys[0] = b.key;
    EXPECT_EQ(search(b, -1000, 1000, 6, 4, 1, 0), 0);
    ASSERT_EQ(pv_table.best.length, 4);
    EXPECT_EQ(pv_table.best.score, 0);
    EXPECT_EQ(move_name(pv_table.best.moves[0]), "a1b1");
    EXPECT_EQ(move_name(pv_table.best.moves[3]), "d3c3");
    EXPECT_EQ(search_control.nodes, 0u);
    EXPECT_EQ(slot(b).score_lock, 0u);

    // At the horizon the repetition is not looked at.
    EXPECT_EQ(search(b, -1000, 1000, 4, 4, 1, 0), -27);
}

// ---------------------------------------------------------------------------------------------
// Check extension: a move that gives check is searched one ply deeper, so a mate one ply past the
// limit is found when the mating move gives check. Ra8 mates on the back rank; at ply 1 with limit
// 2 the reply node at ply 2 would stand at the horizon, where the capture search does not see
// mates, but the check moves its limit to 3 and it finds no legal move.
TEST_F(AlphaBeta, CheckingMoveIsSearchedOnePlyDeeper) {
    Board b = node("6k1/5ppp/8/8/8/8/8/R5K1 w - -", 1);
    EXPECT_EQ(search(b, -infinity_score, infinity_score, 2, 1, true, false), 1000000 - 2 * 1000);
    ASSERT_EQ(pv_table.best.length, 2);
    EXPECT_EQ(move_name(pv_table.best.moves[1]), "a1a8");

    // With an escape square on h7 the check is no mate: the reply node searches its moves, and
    // their replies at ply 3 stand at the horizon.
    Board escape = node("6k1/5pp1/7p/8/8/8/8/R5K1 w - -", 1);
    EXPECT_LT(search(escape, -infinity_score, infinity_score, 2, 1, true, false), 900000);
}

// ---------------------------------------------------------------------------------------------
// Null move. White queen d3 and king a1 against the lone black king h8: material 1200, no
// positional terms. After the pass black cannot come near 100.

const char* const queen_up = "7k/8/8/8/8/3Q4/8/K7 w - -";

class NullMove : public AlphaBeta {
protected:
    void SetUp() override {
        AlphaBeta::SetUp();
        search_control.null_move_off = false;
        search_control.nodes = 777;
    }
};

TEST_F(NullMove, ShallowNodeAnswersBetaWithoutCountingNodes) {
    // Five plies left: the null-move search is at its horizon and no verification follows.
    Board b = node(queen_up, 1);
    const Board before = b;
    EXPECT_EQ(search(b, 99, 100, 6, 1, 0, 0), 100);
    EXPECT_EQ(search_control.nodes, 777u);
    EXPECT_EQ(slot(b).score_lock, 0u);
    EXPECT_TRUE(same_position(b, before));
}

TEST_F(NullMove, NodesOfTheNullMoveSearchAreNotCounted) {
    // Six plies left: black's reply node makes its king moves (counted, then put back) and the
    // verification at one ply left ends in the static cutoff (1200 >= 100 + 130).
    Board b = node(queen_up, 1);
    const Board before = b;
    EXPECT_EQ(search(b, 99, 100, 7, 1, 0, 0), 100);
    EXPECT_EQ(search_control.nodes, 777u);
    EXPECT_TRUE(same_position(b, before));
}

TEST_F(NullMove, VerificationMustAlsoReachBeta) {
    // The verification searches the same node one ply from its limit; a stored upper bound of -50
    // for this position at that depth answers it with a score below beta.
    Board b = node(queen_up, 1);
    const Move none[1] = {make_move_word(0, kind_quiet, sq("a1"), sq("b1"), KING)};
    store_hash_entry(hash_table, b.key, none[0], -50, bound_not_raised, 1);
    EXPECT_EQ(null_move<WHITE>(state, b, {99, 100}, Node{7, 1, kind_quiet, 0}), no_score);
    // With five plies left the null-move search alone decides.
    EXPECT_EQ(null_move<WHITE>(state, b, {99, 100}, Node{6, 1, kind_quiet, 0}), 100);
}

TEST_F(NullMove, WithTheSwitchOffTheNodeSearchesItsMoves) {
    search_control.null_move_off = true;
    Board b = node(queen_up, 1);
    search(b, 99, 100, 6, 1, 0, 0);
    EXPECT_GT(search_control.nodes, 777u);
}

struct NullCase {
    const char* name;
    uint8_t limit, ply;
    uint32_t last_kind;
    uint8_t pv, in_check, null_done, enabled;
    bool tried;
};

std::ostream& operator<<(std::ostream& os, const NullCase& c) { return os << c.name; }

const NullCase null_cases[] = {
    {"five plies left", 6, 1, kind_quiet, 0, 0, 0, 1, true},
    {"two plies left", 6, 4, kind_quiet, 0, 0, 0, 1, true},
    {"one ply left", 6, 5, kind_quiet, 0, 0, 0, 1, false},
    {"limit 4", 4, 0, kind_quiet, 0, 0, 0, 1, false},
    {"limit 4, two plies left", 4, 2, kind_quiet, 0, 0, 0, 1, false},
    {"principal variation", 6, 1, kind_quiet, 1, 0, 0, 1, false},
    {"in check", 6, 1, kind_quiet, 0, 1, 0, 1, false},
    {"after a plain capture", 6, 1, kind_capture, 0, 0, 0, 1, false},
    {"after an en passant capture", 6, 1, kind_en_passant, 0, 0, 0, 1, true},
    {"after a capturing promotion", 6, 1, kind_capture_promotion_queen, 0, 0, 0, 1, true},
    {"below a null move", 6, 1, kind_quiet, 0, 0, 1, 1, false},
    {"switch off", 6, 1, kind_quiet, 0, 0, 0, 0, false},
};

class NullMoveConditions : public NullMove, public testing::WithParamInterface<NullCase> {};

TEST_P(NullMoveConditions, TriedOnlyWhenEveryConditionHolds) {
    const NullCase& c = GetParam();
    search_control.null_move_off = !c.enabled;
    Board w = node(queen_up, c.ply);
    const Board w_before = w;
    const Node args{c.limit, c.ply, c.last_kind,
                    uint8_t(flag_if(c.pv, pv_node) | flag_if(c.in_check, in_check) | flag_if(c.null_done, after_null))};
    EXPECT_EQ(null_move<WHITE>(state, w, {99, 100}, args),
              c.tried ? 100 : no_score)
        << c.name;
    EXPECT_TRUE(same_position(w, w_before)) << c.name;

    // Black queen d6 and king a8 against the white king h1: the mirror image.
    Board k = node("k7/8/3q4/8/8/8/8/7K b - -", c.ply);
    const Board k_before = k;
    EXPECT_EQ(null_move<BLACK>(state, k, {-100, -99}, args),
              c.tried ? -100 : no_score)
        << c.name;
    EXPECT_TRUE(same_position(k, k_before)) << c.name;
    EXPECT_EQ(search_control.nodes, 777u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(NullMove, NullMoveConditions, testing::ValuesIn(null_cases));

TEST_F(NullMove, EnPassantFieldsAndKeyComeBack) {
    Board b = node("7k/8/8/3pP3/8/3Q4/8/K7 w - d6", 1);
    const Board before = b;
    ASSERT_EQ(b.en_passant_possible, 1);
    EXPECT_EQ(null_move<WHITE>(state, b, {99, 100}, Node{7, 1, kind_quiet, 0}), 100);
    EXPECT_TRUE(same_position(b, before));
    EXPECT_EQ(search_control.nodes, 777u);
}

}  // namespace

namespace {

// The arrays indexed by ply end at ply 100 and are followed by other records in memory (the
// game history follows the line keys), where a write past the end would go unnoticed.
TEST_F(AlphaBeta, LinesStopAtPly100) {
    // Two queens against a bare king: checks all the way, so every line is extended.
    Board b = node("7k/8/8/8/8/8/Q7/K6Q w - -", 97);
    const Board before = b;
    game_history.game_keys[0] = 0x5EED;
    search_control.null_move_off = false;
    const int32_t score = search(b, -infinity_score, infinity_score, 200, 97, 1, 0);
    EXPECT_GT(score, 900000);  // mate is found within the three plies that remain
    EXPECT_EQ(game_history.game_keys[0], 0x5EEDu);
    EXPECT_LE(pv_table.best.length, 101);
    EXPECT_TRUE(same_position(b, before));

    // A node at ply 100 itself is a horizon node: it stands pat without making a move. Static
    // score: material 2400; the black king on h8 in the middle game counts 30 less its two empty
    // shelter squares h7 and g7 (40), so +10 for white; the white king's end table on a1 is 0.
    Board last = node("7k/8/8/8/8/8/Q7/K6Q w - -", 100);
    const uint64_t nodes = search_control.nodes;
    EXPECT_EQ(search(last, -infinity_score, infinity_score, 200, 100, 1, 0), 2410);
    EXPECT_EQ(search_control.nodes, nodes);
}

}  // namespace
