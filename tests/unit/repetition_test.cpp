// Repetition: plies 1 to 3 look back into the game, later plies only along the search line.
#include <gtest/gtest.h>

#include <ostream>

#include "search/repetition.h"
#include "hash/game_history.h"
#include "test_support.h"
#include "uci/position.h"

namespace {

class RepetitionTest : public testing::Test {
protected:
    void SetUp() override {
        ensure_keys();
        for (uint64_t& k : path_keys) k = 0;
        for (uint64_t& k : game_history.game_keys) k = 0;
        game_history.game_key_count = 0;
    }
    Board board{};
    uint64_t path_keys[max_ply + 1];
};

TEST_F(RepetitionTest, RootMoveBackIntoTheGameRepeatsAtPlyOne) {
    position_command(board, "position startpos moves g1f3 g8f6 f3g1 f6g8");
    ASSERT_EQ(game_history.game_key_count, 4);
    ASSERT_EQ(game_history.game_keys[4], game_history.game_keys[0]);  // the start position again
    const uint64_t after_nf3 = game_history.game_keys[1];

    path_keys[0] = board.key;
    path_keys[1] = after_nf3;  // the root move g1f3
    EXPECT_TRUE(is_repetition(game_history, path_keys, 1));

    path_keys[1] = game_history.game_keys[2];  // not a position four plies back
    EXPECT_FALSE(is_repetition(game_history, path_keys, 1));
}

TEST_F(RepetitionTest, SearchLineReturningToTheRootRepeatsAtPlyFour) {
    position_command(board, "position startpos moves g1f3 g8f6 f3g1 f6g8");
    uint64_t line[5];
    for (int p = 0; p <= 4; ++p) line[p] = game_history.game_keys[p];

    position_command(board, "position startpos");
    ASSERT_EQ(game_history.game_key_count, 0);
    for (int p = 0; p <= 4; ++p) path_keys[p] = line[p];
    for (int p = 1; p <= 3; ++p) EXPECT_FALSE(is_repetition(game_history, path_keys, static_cast<uint8_t>(p))) << p;
    EXPECT_TRUE(is_repetition(game_history, path_keys, 4));
}

TEST_F(RepetitionTest, EmptyGameHistoryNeverRepeatsBeforePlyFour) {
    for (int p = 0; p <= 3; ++p) path_keys[p] = 0x5555;
    game_history.game_keys[0] = 0x5555;
    for (int p = 1; p <= 3; ++p) EXPECT_FALSE(is_repetition(game_history, path_keys, static_cast<uint8_t>(p))) << p;
}

struct GameCase {
    uint16_t game_count;
    uint8_t ply;
    int index;  // game_keys entry holding the node's key
    bool repeated;
};

std::ostream& operator<<(std::ostream& os, const GameCase& c) {
    return os << "count " << c.game_count << " ply " << int{c.ply} << " game entry " << c.index;
}

// n = game_key_count + ply; entries n - 4, n - 6, ... down to 0 are compared.
const GameCase game_cases[] = {
    {6, 2, 4, true}, {6, 2, 2, true}, {6, 2, 0, true},
    {6, 2, 6, false},  // two plies back
    {6, 2, 3, false},  // odd distance
    {6, 2, 5, false},
    {1, 3, 0, true},   // n = 4: the game position one ply before the root
    {0, 3, 0, false},  // n = 3
};

class GameHistory : public RepetitionTest, public testing::WithParamInterface<GameCase> {};

TEST_P(GameHistory, ComparesEveryOtherGamePositionFourOrMoreBack) {
    const GameCase& c = GetParam();
    const uint64_t key = 0xABCDEF0123456789ULL;
    game_history.game_key_count = c.game_count;
    game_history.game_keys[c.index] = key;
    path_keys[c.ply] = key;
    EXPECT_EQ(is_repetition(game_history, path_keys, c.ply), c.repeated);
}

INSTANTIATE_TEST_SUITE_P(RepetitionTest, GameHistory, testing::ValuesIn(game_cases));

struct LineCase {
    uint8_t ply;
    int index;  // path_keys entry holding the node's key
    bool repeated;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) {
    return os << "ply " << int{c.ply} << " line entry " << c.index;
}

const LineCase line_cases[] = {
    {6, 2, true}, {6, 0, true},
    {6, 4, false},  // two plies back
    {6, 3, false}, {6, 1, false},
    {5, 1, true},
    {7, 1, true}, {7, 3, true}, {7, 0, false},
};

class SearchLine : public RepetitionTest, public testing::WithParamInterface<LineCase> {};

TEST_P(SearchLine, ComparesEveryOtherLinePositionFourOrMoreBack) {
    const LineCase& c = GetParam();
    const uint64_t key = 0x1122334455667788ULL;
    path_keys[c.index] = key;
    path_keys[c.ply] = key;
    EXPECT_EQ(is_repetition(game_history, path_keys, c.ply), c.repeated);
}

INSTANTIATE_TEST_SUITE_P(RepetitionTest, SearchLine, testing::ValuesIn(line_cases));

TEST_F(RepetitionTest, PlyFiveDoesNotLookIntoTheGame) {
    // The position one ply before the root, reached again at ply 5 of the line.
    const uint64_t key = 0x0F0F0F0F12345678ULL;
    game_history.game_key_count = 1;
    game_history.game_keys[0] = key;
    path_keys[5] = key;
    EXPECT_FALSE(is_repetition(game_history, path_keys, 5));
}

}  // namespace
