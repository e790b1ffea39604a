/*
 * Runs hand-written positions through the two attack queries and compares each result with the
 * expected piece type. The results are type codes: 0 for no attacker, then pawn 1, knight 2,
 * bishop 3, rook 4, queen 5 and king 6. The first test asks about the king of both colours in each
 * position, which also pins which attacker is named when several attack at once. The second asks
 * about the squares a castling king may start from, cross or reach, one at a time.
 */
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "test_support.h"

namespace {

// One position with the answer for both kings. A zero matters as much as a type, since it shows
// that the other side's pieces are not taken for attackers.
struct KingCase {
    const char* what;
    const char* fen;
    uint8_t white_attacked;  // expected king_attacked<WHITE>
    uint8_t black_attacked;  // expected king_attacked<BLACK>
};

// The two edge cases guard against wrapping of square numbers. A black pawn on h4 (31) captures
// towards 31 - 9 = 22, which is g3, but 31 - 7 = 24 is a4 on the far side of the board. Likewise a
// white pawn on a5 (32) plus 7 gives 39, which is h5.
const KingCase king_cases[] = {
    {"rook on the open e-file", "k3r3/8/8/8/8/8/8/4K3 w - -", 4, 0},
    {"own knight on e4 blocks the rook", "k3r3/8/8/8/4N3/8/8/4K3 w - -", 0, 0},
    {"black knight on e4 blocks the rook", "k3r3/8/8/8/4n3/8/8/4K3 w - -", 0, 0},
    {"queen h4 on the diagonal through f2, g3", "k7/8/8/8/7q/8/8/4K3 w - -", 5, 0},
    {"queen on a rook line", "4k3/8/8/4q3/8/8/8/4K3 w - -", 5, 0},
    {"bishop b4", "4k3/8/8/8/1b6/8/8/4K3 w - -", 3, 0},
    {"knight f3", "4k3/8/8/8/8/5n2/8/4K3 w - -", 2, 0},
    {"white pawn d7 attacks e8", "4k3/3P4/8/8/8/8/8/4K3 w - -", 0, 1},
    {"white pawn f7 attacks e8", "4k3/5P2/8/8/8/8/8/4K3 w - -", 0, 1},
    {"white pawn e7 does not", "4k3/4P3/8/8/8/8/8/4K3 w - -", 0, 0},
    {"black pawn h4 does not reach a4 across the edge", "k7/8/8/8/K6p/8/8/8 w - -", 0, 0},
    {"black pawn b5 attacks a4", "k7/8/8/1p6/K7/8/8/8 w - -", 1, 0},
    {"white pawn a5 does not reach h5 across the edge", "8/8/8/P6k/8/8/8/K7 w - -", 0, 0},
    {"white pawn g4 attacks h5", "8/8/8/7k/6P1/8/8/K7 w - -", 0, 1},
    {"king h8 beside a black pawn on g7", "7K/6p1/8/8/8/8/8/k7 w - -", 0, 0},
    {"king a1 beside a white pawn on b2", "8/8/8/8/8/8/1P6/k6K w - -", 0, 0},
    {"kings side by side", "8/8/8/4k3/4K3/8/8/8 w - -", 6, 6},
    // The first test that finds an attacker gives the type: rook lines, bishop lines, knights,
    // king, pawns.
    {"rook lines before knights", "k3r3/8/8/8/8/5n2/8/4K3 w - -", 4, 0},
    {"rook lines before bishop lines", "k3r3/8/8/8/1b6/8/8/4K3 w - -", 4, 0},
    {"bishop lines before knights", "4k3/8/8/8/1b6/5n2/8/4K3 w - -", 3, 0},
    {"knights before pawns", "4k3/8/8/8/8/5n2/3p4/4K3 w - -", 2, 0},
    {"king before pawns", "8/8/8/8/8/8/3pk3/4K3 w - -", 6, 6},
    // A side without a king is never in check, whatever attacks a1 or any other square.
    {"white has no king", "r7/8/8/8/8/8/1q6/7k w - -", 0, 0},
    {"black has no king", "R7/8/8/8/8/8/1Q6/7K b - -", 0, 0},
};

}  // namespace

TEST(KingAttacked, ReturnsTheFirstAttackerType) {
    ensure_keys();
    for (const KingCase& c : king_cases) {
        const Board b = board_from_fen(c.fen);
        EXPECT_EQ(king_attacked<WHITE>(b), c.white_attacked) << c.what;
        EXPECT_EQ(king_attacked<BLACK>(b), c.black_attacked) << c.what;
    }
}

// The squares a castling king passes: c, d, e, f, g of its home rank.
TEST(CastlingSquares, AttackersOfEachPathSquare) {
    ensure_keys();
    struct Case {
        const char* what;
        const char* fen;
        bool rank_one;       // tested with castling_square_attacked_by<BLACK> on rank 1, else by white on rank 8
        // Indexed by file minus 2, so e is entry 2.
        uint8_t expected[5];  // c, d, e, f, g
    };
    // The king stays on the board as a blocker, so c1 and d1 can read 0 behind a king that is
    // itself attacked along the rank. Only the entry for e1 shows that check.
    const Case cases[] = {
        {"knight a3 attacks only b1 of the rank", "4k3/8/8/8/8/n7/8/R3K2R w KQ -", true, {0, 0, 0, 0, 0}},
        {"bishop a3 attacks c1", "4k3/8/8/8/8/b7/8/R3K2R w KQ -", true, {3, 0, 0, 0, 0}},
        {"pawn e2 attacks d1 and f1", "4k3/8/8/8/8/8/4p3/R3K2R w KQ -", true, {0, 1, 0, 1, 0}},
        {"rook h1: the king on e1 shields c1 and d1", "4k3/8/8/8/8/8/8/R3K2r w Q -", true, {0, 0, 4, 4, 4}},
        {"knight e3 attacks d1 and f1", "4k3/8/8/8/8/4n3/8/R3K2R w KQ -", true, {0, 2, 0, 2, 0}},
        {"king d2 attacks c1, d1, e1", "8/8/8/8/8/8/3k4/R3K2R w KQ -", true, {6, 6, 6, 0, 0}},
        {"pawn d7 attacks c8 and e8", "4k3/3P4/8/8/8/8/8/4K3 b - -", false, {1, 0, 1, 0, 0}},
        {"bishop h6 attacks f8", "r3k2r/8/7B/8/8/8/8/4K3 b kq -", false, {0, 0, 0, 3, 0}},
        {"knight f6 attacks e8 and g8", "4k3/8/5N2/8/8/8/8/4K3 b - -", false, {0, 0, 2, 0, 2}},
        {"rook a8: the king on e8 shields f8 and g8", "R3k3/8/8/8/8/8/8/4K3 b - -", false, {4, 4, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        const Board b = board_from_fen(c.fen);
        for (int file = 2; file <= 6; ++file) {
            // Squares count from a1 = 0 in rows of eight, so rank 8 starts at 56 and e8 is 56 + 4
            // = 60.
            const int square = c.rank_one ? file : 56 + file;
            // The template argument here is the attacking colour, whereas king_attacked takes the
            // colour of the king.
            const uint8_t got = c.rank_one ? castling_square_attacked_by<BLACK>(square, b)
                                           : castling_square_attacked_by<WHITE>(square, b);
            EXPECT_EQ(got, c.expected[file - 2]) << c.what << ", file " << static_cast<char>('a' + file);
        }
    }
}
