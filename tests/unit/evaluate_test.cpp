// Static evaluation: hand-computed scores of small positions, and colour symmetry.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "eval/evaluate.h"
#include "test_support.h"

namespace {

// The placement seen from the other side: ranks in reverse order, colours exchanged.
std::string mirrored_placement(const std::string& placement) {
    std::string ranks[8];
    int r = 0;
    for (char c : placement) {
        if (c == '/') ++r;
        else ranks[r] += static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
    }
    std::string out;
    for (int i = 7; i >= 0; --i) out += ranks[i] + (i ? "/" : "");
    return out;
}

int32_t eval_of(const std::string& placement) {
    ensure_keys();
    return evaluate(board_from_fen(placement + " w - -"));
}

struct EvalCase {
    const char* placement;
    int32_t expected;
    const char* why;
};

std::ostream& operator<<(std::ostream& os, const EvalCase& c) { return os << c.placement << " (" << c.why << ")"; }

// Every value is the sum of the terms worked out in the comment.
const EvalCase symmetric_cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0, "start position: both sides cancel"},
    // Black 2400 > 1800: king g1 middle 30, rook h1 trapped -50, f2 g2 h2 shelter 0;
    // pawns kingside table 0, open f2 30 g2 30 h2 20, passed bonus on rank 2 is 0; rook h1 file 0.
    {"qq2k3/8/8/8/8/8/5PPP/6KR", 60, "trapped rook in the middle game"},
    // Black exactly 1800: end table g1 = 0, no trap; pawns end table 0, open 80; black rook a8 file 7.
    {"rq2k3/8/8/8/8/8/5PPP/6KR", 73, "at 1800 the king uses its end table"},
    // King g1 30, shelter complete; f2 open 10 + e-file 10; g2 blocked by g7; h2 open 10; g7 blocked.
    {"qq2k3/6p1/8/8/8/8/5PPP/6K1", 60, "full shelter"},
    // As above with g2 on g3: g2 empty costs 20, g3 blocked by g7 earns nothing.
    {"qq2k3/6p1/8/8/8/6P1/5P1P/6K1", 40, "g-pawn on g3 leaves a hole"},
    // King a1 30, a2/b2 shelter and no left square; queenside table 0; a2 20, b2 30.
    {"qq2k3/8/8/8/8/8/PP6/K7", 80, "king on a1 does not count a square to its left"},
    // King h1 30, g2/h2 shelter and no right square; kingside table 0; g2 30, h2 20.
    {"qq2k3/8/8/8/8/8/6PP/7K", 80, "king on h1 does not count a square to its right"},
    // End tables (black 0): e5 placement 20, open 30, passed 40.
    {"4k3/8/8/4P3/8/8/8/4K3", 90, "passed pawn on e5"},
    // e5: 20 + e-file 10 + f-file 10; d7: end table 0, open 10 + c-file 10 (e-file blocked), not passed.
    {"4k3/3p4/8/4P3/8/8/8/4K3", 20, "black pawn on d7 spoils the passed pawn"},
    // h6: placement 25, open 10 + g-file 10, passed 50.
    {"4k3/8/7P/8/8/8/8/4K3", 95, "passed pawn on h6"},
    // a2: 0 + 20 + 0; a3: 10 + 20 + 20; doubled -10.
    {"4k3/8/8/8/8/P7/P7/4K3", 60, "two pawns on a file"},
    // a2: 0 + 20 + 0; a3: 10 + 20 + 20; a4: 15 + 20 + 30; doubled still -10.
    {"4k3/8/8/8/P7/P7/P7/4K3", 125, "three pawns on a file"},
    {"4k3/8/8/8/8/8/8/R3K3", 7, "rook on an empty a-file, rank not counted"},
    // a2..a5, the black knight included; knight a5 table 0.
    {"4k3/8/8/n7/8/8/8/R3K3", 4, "black piece on a5 cuts the file"},
    // a2..a4, own knight excluded; knight a5 table 11.
    {"4k3/8/8/N7/8/8/8/R3K3", 14, "own piece on a5 is not counted"},
    // Rook d4: d5 d6 d7 up (black pawn included), d3 down (own pawn excluded); pawns blocked, end tables 0.
    {"4k3/3p4/8/8/3R4/8/3P4/4K3", 4, "rook file counted both ways"},
    // Bishop c4 13, knight f3 12.
    {"4k3/8/8/8/2B5/5N2/8/4K3", 25, "bishop and knight tables"},
    {"4k3/8/8/8/3Q4/8/8/4K3", 0, "a queen has no positional term"},
    // White king e8 in the middle game: table -20 and all three shelter squares off the board (60).
    // The map entries just past the white map are the black pawns on d1, e1, f1, so reading past the
    // board would find pawns there. Those pawns score -30 each (open, both neighbouring files free).
    {"4K3/8/8/7k/8/8/qq6/3ppp2", -170, "shelter squares off the board hold no pawn"},
};

class EvaluationCases : public testing::TestWithParam<EvalCase> {};

TEST_P(EvaluationCases, HandComputedScore) {
    const EvalCase& c = GetParam();
    EXPECT_EQ(eval_of(c.placement), c.expected) << c.why << ": " << c.placement;
}

TEST_P(EvaluationCases, MirroredPositionChangesSign) {
    const EvalCase& c = GetParam();
    const std::string mirror = mirrored_placement(c.placement);
    EXPECT_EQ(eval_of(mirror), -c.expected) << c.why << ": " << mirror;
}

INSTANTIATE_TEST_SUITE_P(Evaluation, EvaluationCases, testing::ValuesIn(symmetric_cases));

TEST(Evaluation, StartPositionHasNoMaterialBalance) {
    ensure_keys();
    const Board b = board_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(b.material[WHITE], 4800);
    EXPECT_EQ(material_balance(b), 0);
    EXPECT_EQ(static_score(b), 0);
}

TEST(Evaluation, QueenCountsOnlyAsMaterial) {
    ensure_keys();
    const Board b = board_from_fen("4k3/8/8/8/3Q4/8/8/4K3 w - -");
    EXPECT_EQ(evaluate(b), 0);
    EXPECT_EQ(static_score(b), 1200);
}

TEST(Evaluation, BlackKingOnFirstRankCountsOffBoardShelterAsEmpty) {
    // White 2700: black king e1 middle table -20, shelter 60 off the board: +80. The map entries just
    // before the black map are the white pawns on d8, e8, f8. Those pawns earn 30 each.
    EXPECT_EQ(eval_of("3PPP2/8/8/8/K7/8/8/QQ2k3"), 170);
}

TEST(Evaluation, KingOnEdgeFileUsesSquareNumbersAsTheyAre) {
    // King a3 in the middle game: a3 + 7 is h3, which holds a pawn; a4 and b4 are empty (40).
    // King -20 - 40; pawn h3 centre table 0, open 10 + g-file 10, passed 20.
    EXPECT_EQ(eval_of("qq2k3/8/8/8/8/K6P/8/8"), -20);
}

TEST(Evaluation, BlackKingOnEdgeFileUsesSquareNumbersAsTheyAre) {
    // Black's squares are king - 9, - 8, - 7, so from a6 they are h4, a5, b5: the wrapped square
    // is two ranks ahead, where white's (a3 + 7 = h3) is on the king's own rank. Not mirrors.
    // King a6: -(-20 - 40) = 60 with the pawn on h4; pawn h4 centre table 0, open 20, passed 40.
    EXPECT_EQ(eval_of("8/8/k7/8/7p/8/8/QQ2K3"), 0);
    // The mirror of the white case above: h6 shelters nothing, -(-20 - 60) = 80; pawn h6 0 + 20 + 20.
    EXPECT_EQ(eval_of("8/8/k6p/8/8/8/8/QQ2K3"), 40);
}

TEST(Evaluation, MissingKingCountsAsA1ForThePawnTable) {
    // No white king: no king term, and its square 0 picks the queenside table (f7: 5).
    // f7 open 30 and passed 100.
    EXPECT_EQ(eval_of("qq2k3/5P2/8/8/8/8/8/8"), 135);
    // No black king: square 0 too, which is in no wing of black's, so the centre table (f2: 0),
    // not the queenside table the mirror would give; f2 open 30 and passed 100.
    EXPECT_EQ(eval_of("8/8/8/8/8/8/5p2/QQ2K3"), -130);
}

TEST(Evaluation, BishopTablesDifferOnTheHFile) {
    // White bishop h6 earns 10; a black bishop on the mirror square h3 earns nothing.
    EXPECT_EQ(eval_of("4k3/8/7B/8/8/8/8/4K3"), 10);
    EXPECT_EQ(eval_of("4k3/8/8/8/8/7b/8/4K3"), 0);
}

TEST(Evaluation, MiddleGamePositionsAreColourSymmetric) {
    const char* positions[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R",
        "r3k2r/1ppq1ppp/p1n1bn2/4p3/4P3/P1N1BN2/1PPQ1PPP/R3K2R",
        "2kr3r/ppp2ppp/2n5/3q4/3P4/2P2N2/PP3PPP/R2Q1RK1",
    };
    for (const char* p : positions) EXPECT_EQ(eval_of(mirrored_placement(p)), -eval_of(p)) << p;
}

}  // namespace
