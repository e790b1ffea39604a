// The text of the search reports: move suffixes, scores, the per-move and iteration info lines,
// currmove and bestmove.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "board/make_move.h"
#include "board_test_helpers.h"
#include "test_support.h"
#include "uci/position.h"
#include "uci/go.h"
#include "search/report.h"

namespace {

// Runs the callable with stdout redirected by GoogleTest and returns what it printed. GoogleTest
// allows one capture at a time, so a callable passed here must not call this helper itself. The
// text has to reach stdout before the callable returns, which is why the callables that build an
// OutputLine also call write() inside.
template <typename F>
std::string printed(F print) {
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

// The captured piece comes last here but first in make_move_word. With the defaults a caller that
// names only squares and a kind gets a pawn that captures nothing.
Move move_of(const char* from, const char* to, uint32_t kind, uint32_t piece = PAWN, uint32_t captured = 0) {
    return make_move_word(captured, kind, static_cast<uint32_t>(sq(from)), static_cast<uint32_t>(sq(to)), piece);
}

// The piece is a knight even for e2e4. The expected texts in these tests follow from the squares
// and the kind, so the piece need not fit the move.
Move quiet(const char* from, const char* to) { return move_of(from, to, kind_quiet, KNIGHT); }

// The length grows with each move stored, so it ends as the number of moves given. Nothing checks
// it against the size of the move array, so lists must stay short. The score is stored as given,
// and a test can make it differ from the score it reports.
PvLine line_of(std::initializer_list<Move> moves, int32_t score) {
    PvLine line{};
    for (Move m : moves) line.moves[line.length++] = m;
    line.score = score;
    return line;
}

std::string text_of_move(Move m, MoveStyle style) {
    return printed([&] {
        OutputLine out;
        move_text(out, m, style);
        out.write();
    });
}

}  // namespace

// Squares count from a1 along the rank, eight to a rank: 28 = 3 * 8 + 4 is file e on rank 4. The
// four corners catch swapped files and ranks.
TEST(Report, SquareText) {
    struct Case {
        uint32_t square;
        const char* text;
    };
    for (const Case& c : {Case{0, "a1"}, Case{7, "h1"}, Case{56, "a8"}, Case{63, "h8"}, Case{28, "e4"}, Case{12, "e2"},
                          Case{57, "b8"}}) {
        const std::string got = printed([&] {
            OutputLine out;
            square_text(out, c.square);
            out.write();
        });
        EXPECT_EQ(got, c.text) << c.square;
    }
}

// What bestmove prints for a move, sent back in a position command, makes that same move: for
// every move of a position with plain and capturing promotions, castling and en passant.
TEST(Report, BestmoveTextPlaysTheSameMove) {
    ensure_keys();
    // White moves in the first position, with en passant on d6, and Black in the second, with en
    // passant on b3. In both, the side to move has pawns one step from promotion, next to enemy
    // rooks in the corners.
    for (const char* fen : {"r3k2r/1P4P1/8/2Pp4/8/8/1p4p1/R3K2R w KQkq d6", "rn2k2r/1P4P1/8/8/pP6/8/1p4p1/RN2K2R b KQkq b3"}) {
        const Board start = board_from_fen(fen);
        MoveList list;
        generate_all_moves(list, start);
        for (int i = 0; i < list.count; ++i) {
            // A new table for each move keeps an earlier move from showing through. Only the first
            // move of the best line and its length are filled in.
            PvTable table{};
            table.best.moves[0] = list.moves[i];
            table.best.length = 1;
            std::string text = printed([&] { report_bestmove(table, false); });
            // This stops the test before the prefix is cut off. "bestmove " has 9 characters, and
            // the line feed makes 10: from the 15 characters of "bestmove e7e8q" and its line
            // feed, substr(9, 5) keeps "e7e8q".
            ASSERT_EQ(text.compare(0, 9, "bestmove "), 0);
            text = text.substr(9, text.size() - 10);  // without the line feed
            Board expected = start, played{};
            MoveUndo undo;
            // make_move takes the colour as a template argument, while the side to move is known
            // only at run time. with_colour bridges the two by handing the lambda a value whose
            // call gives the colour as a constant.
            with_colour(start.side_to_move, [&](auto us) { make_move<us()>(expected, list.moves[i], undo); });
            position_command(played, (std::string("position fen ") + fen + " moves " + text).c_str());
            recount_material(expected);  // the position command leaves the material to the search
            recount_material(played);
            // Only the expected board gets its key computed anew here. The played board keeps the
            // key that the position command left, so that key is what the comparison puts to the
            // test.
            compute_hash_key(zobrist, expected);
            EXPECT_TRUE(same_position(played, expected)) << fen << " " << text << ": " << board_differences(played, expected);
        }
    }
}

// All kinds use the same two squares, so a difference in text can come only from the kind. The
// promotion letters are the same in both line styles. Kinds 0 to 4 differ between the styles, with
// a space in one and nothing in the other, and kind 5 adds nothing in either.
TEST(Report, MoveSuffixOfEachPrinter) {
    struct Case {
        uint32_t kind;
        const char* info_line;
        const char* iteration_line;
    };
    const Case cases[] = {
        {0, " ", ""},   {1, " ", ""},   {2, " ", ""},   {3, " ", ""},   {4, " ", ""},   {5, "", ""},
        {6, " ", " "},  {9, " ", " "},  {10, "x", "x"}, {11, "p", "p"}, {12, "n", "n"}, {13, "b", "b"},
        {14, "r", "r"}, {15, "q", "q"}, {16, " ", " "}, {19, " ", " "}, {20, "x", "x"}, {21, "p", "p"},
        {22, "n", "n"}, {23, "b", "b"}, {24, "r", "r"}, {25, "q", "q"}, {26, "k", "k"}, {27, " ", " "},
        {63, " ", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Move m = move_of("e7", "d8", c.kind);
        EXPECT_EQ(text_of_move(m, MoveStyle::info_line), std::string("e7d8") + c.info_line);
        EXPECT_EQ(text_of_move(m, MoveStyle::iteration_line), std::string("e7d8") + c.iteration_line);
        // The currmove style drops even the promotion letter, unlike the other two styles.
        EXPECT_EQ(text_of_move(m, MoveStyle::currmove), "e7d8");
    }
}

// Scores are held from White's point of view and change sign when Black is to move. Beyond 900000
// in size, with the limit itself still in centipawns, the text becomes a mate. Its number is the
// length of the line, not a distance worked out from the score: 900001 with length 4 gives mate 4.
// The sign follows the same flip, so -900001 with Black to move and length 2 gives mate 2.
TEST(Report, ScoreFromTheSideToMove) {
    struct Case {
        int32_t score;
        Colour side;
        uint8_t length;
        const char* text;
    };
    const Case cases[] = {
        {35, WHITE, 5, " score cp 35"},
        {-35, WHITE, 5, " score cp -35"},
        {-35, BLACK, 5, " score cp 35"},
        {35, BLACK, 5, " score cp -35"},
        {0, BLACK, 0, " score cp 0"},
        {1000000 - 1000, WHITE, 1, " score mate 1"},
        {-(1000000 - 3 * 1000), WHITE, 3, " score mate -3"},
        {-(1000000 - 1000), BLACK, 1, " score mate 1"},
        {1000000 - 3 * 1000, BLACK, 3, " score mate -3"},
        {900000, WHITE, 4, " score cp 900000"},
        {900001, WHITE, 4, " score mate 4"},
        {-900000, WHITE, 4, " score cp -900000"},
        {-900001, WHITE, 4, " score mate -4"},
        {-900001, BLACK, 2, " score mate 2"},
        {1000000, WHITE, 0, " score mate 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(printed([&] {
                      OutputLine out;
                      score_text(out, c.score, c.side, c.length);
                      out.write();
                  }),
                  c.text);
    }
}

// The move number is printed as passed and has no tie to the list index: the move at index 2 is
// reported as number 7. Castling shows as the king's own two squares.
TEST(Report, CurrmoveLine) {
    MoveList list{};
    list.moves[2] = move_of("e7", "e8", kind_promotion_queen);
    list.moves[3] = move_of("e1", "g1", kind_castling_king_side, KING);
    list.count = 4;
    uint8_t index = 2;
    EXPECT_EQ(printed([&] { report_currmove(list.moves[index], 7, 5); }), "info currmove e7e8 currmovenumber 7 depth 5\n");
    index = 3;
    EXPECT_EQ(printed([&] { report_currmove(list.moves[index], 255, 50); }),
              "info currmove e1g1 currmovenumber 255 depth 50\n");
}

// The calls share one memory, so their order matters. An empty line appears when the score equals
// the last one, and the info line appears when the score or the depth differs. The first call has
// 35 against 0 and prints only the info line.
TEST(Report, PerMoveLineAndItsEmptyLines) {
    ReportMemory table{};
    const PvLine line =
        line_of({quiet("e2", "e4"), quiet("e7", "e5"), quiet("g1", "f3"), quiet("b8", "c6"), quiet("f1", "b5")}, 35);
    // The double spaces between moves are the space that a quiet move gets as its suffix plus the
    // separator. seldepth is the length of the line, so it stays 5 when the depth later becomes 6.
    const std::string info = "info  depth 5 seldepth 5 score cp 35 nodes 7 pv e2e4  e7e5  g1f3  b8c6  f1b5  \n";

    EXPECT_EQ(printed([&] { report_line(table, WHITE, line, 7, 5, 35); }), info);
    EXPECT_EQ(table.last_score, 35);
    EXPECT_EQ(table.last_depth, 5);
    // Two moves that leave the best score unchanged: two empty lines, no info line.
    EXPECT_EQ(printed([&] {
                  report_line(table, WHITE, line, 8, 5, 35);
                  report_line(table, WHITE, line, 9, 5, 35);
              }),
              "\n\n");
    // Same score at the next depth: an empty line, then the info line.
    EXPECT_EQ(printed([&] { report_line(table, WHITE, line, 1, 6, 35); }),
              "\ninfo  depth 6 seldepth 5 score cp 35 nodes 1 pv e2e4  e7e5  g1f3  b8c6  f1b5  \n");
    EXPECT_EQ(table.last_depth, 6);
}

TEST(Report, PerMoveLineOfAFreshTable) {
    // The last score and depth start at 0: a first report with score 0 repeats them.
    ReportMemory table{};
    const PvLine line = line_of({quiet("b1", "a3")}, 0);
    // Depth 0 makes both remembered values match, so the info line is left out. Depth 1 in the
    // next call differs and brings it back.
    EXPECT_EQ(printed([&] { report_line(table, WHITE, line, 1, 0, 0); }), "\n");
    EXPECT_EQ(printed([&] { report_line(table, WHITE, line, 1, 1, 0); }),
              "\ninfo  depth 1 seldepth 1 score cp 0 nodes 1 pv b1a3  \n");
}

// The line's own score is checked against the reported one by their squares in 32 bits. So 35
// passes for -35, and 65536 passes for 0 because its square is 2^32, which wraps to 0. With 40
// against 35 the squares are 1600 and 1225, and the error text takes the place of the moves.
TEST(Report, PerMoveLineVariants) {
    struct Case {
        const char* name;
        Colour side;
        PvLine line;
        uint64_t nodes;
        uint8_t depth;
        int32_t score;
        const char* text;
    };
    const Move e2e4 = quiet("e2", "e4");
    const Case cases[] = {
        {"black to move", BLACK, line_of({quiet("g8", "f6"), quiet("b1", "c3")}, -35), 3, 2, -35,
         "info  depth 2 seldepth 2 score cp 35 nodes 3 pv g8f6  b1c3  \n"},
        {"negated line score passes", WHITE, line_of({e2e4}, 35), 2, 3, -35,
         "info  depth 3 seldepth 1 score cp -35 nodes 2 pv e2e4  \n"},
        {"squares equal modulo 2^32", WHITE, line_of({e2e4}, 0), 1, 2, 65536,
         "info  depth 2 seldepth 1 score cp 65536 nodes 1 pv e2e4  \n"},
        {"mate with a promotion", WHITE, line_of({move_of("e7", "e8", kind_promotion_queen)}, 999000), 4, 1, 999000,
         "info  depth 1 seldepth 1 score mate 1 nodes 4 pv e7e8q \n"},
        {"en passant and capturing promotion", BLACK,
         line_of({move_of("e4", "d3", kind_en_passant), move_of("c2", "d3", kind_capture, PAWN, PAWN),
                  move_of("b2", "a1", kind_capture_promotion_knight, PAWN, ROOK)},
                 -12),
         5, 3, -12, "info  depth 3 seldepth 3 score cp 12 nodes 5 pv e4d3 c2d3  b2a1n \n"},
        {"nodes as a signed 32-bit number", WHITE, line_of({e2e4}, 20), (uint64_t{1} << 32) + 5, 4, 20,
         "info  depth 4 seldepth 1 score cp 20 nodes 5 pv e2e4  \n"},
        {"nodes past 2^31", WHITE, line_of({e2e4}, 21), uint64_t{1} << 31, 4, 21,
         "info  depth 4 seldepth 1 score cp 21 nodes -2147483648 pv e2e4  \n"},
        {"score and line disagree", WHITE, line_of({e2e4}, 35), 3, 5, 40,
         "info  depth 5 seldepth 1 score cp 40 nodes 3\nERROR LINE \n value = 40\n p_PV_best_point.score_move = 35\n"
         "**********************\n  \n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportMemory table{};
        table.last_score = 123456;  // differs from every score above
        EXPECT_EQ(printed([&] { report_line(table, c.side, c.line, c.nodes, c.depth, c.score); }), c.text);
        // The memory takes the reported score, not the line's: after the disagreeing case it holds
        // 40, not 35.
        EXPECT_EQ(table.last_score, c.score);
        EXPECT_EQ(table.last_depth, c.depth);
    }
}

// The score printed is the argument, and it is not compared with the line's score: the first case
// has 0 in the line and prints 12. Quiet moves get no suffix in this style, so single spaces
// separate them. The rate is nodes divided by seconds with the fraction dropped: 1000 / 0.3 gives
// 3333, and 7 / 2.0 gives 3.
TEST(Report, IterationLine) {
    struct Case {
        const char* name;
        Colour side;
        PvLine best;
        uint8_t depth;
        int32_t score;
        uint64_t nodes;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        // 0.004 s count as 0.01 s.
        {"time floor", WHITE, line_of({quiet("b1", "c3"), quiet("b8", "c6")}, 0), 3, 12, 1000,
         elapsed_seconds(SearchClock{0, 4000}),
         "info  nps 100000 depth 3 seldepth 2 score cp 12 nodes 1000 pv b1c3 b8c6 \n"},
        {"nps truncated", WHITE, line_of({quiet("b1", "c3")}, 0), 5, 0, 1000, 0.3,
         "info  nps 3333 depth 5 seldepth 1 score cp 0 nodes 1000 pv b1c3 \n"},
        {"nps truncated again", BLACK, line_of({quiet("g8", "f6")}, 0), 1, -35, 7, 2.0,
         "info  nps 3 depth 1 seldepth 1 score cp 35 nodes 7 pv g8f6 \n"},
        {"mated in two plies", WHITE, line_of({quiet("e1", "d1"), move_of("e7", "d8", kind_capture_promotion_queen)}, 0),
         2, -(1000000 - 2000), 40, 1.0, "info  nps 40 depth 2 seldepth 2 score mate -2 nodes 40 pv e1d1 e7d8q \n"},
        {"no legal move", BLACK, line_of({}, 0), 1, 0, 0, 0.01, "info  nps 0 depth 1 seldepth 0 score cp 0 nodes 0 pv \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PvTable table{};
        table.best = c.best;
        EXPECT_EQ(printed([&] { report_iteration(table, c.side, c.depth, c.score, c.nodes, c.seconds); }), c.text);
    }
}

// The first move of the best line is printed whatever the length says, and only the flag turns the
// answer into 0000. An all-zero move word has both squares 0, hence a1a1. Promotions carry their
// letter, and no kind leaves a trailing space.
TEST(Report, Bestmove) {
    struct Case {
        Move first;
        uint8_t length;
        bool root_without_moves;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, false, "bestmove a1a1\n"},  // nothing searched yet
        {quiet("e2", "e4"), 1, false, "bestmove e2e4\n"},
        {quiet("e2", "e4"), 0, false, "bestmove e2e4\n"},  // left by an earlier search
        {move_of("e7", "e8", kind_promotion_queen), 1, false, "bestmove e7e8q\n"},
        {move_of("e7", "d8", kind_capture_promotion_knight, PAWN, ROOK), 1, false, "bestmove e7d8n\n"},
        {move_of("e1", "g1", kind_castling_king_side, KING), 1, false, "bestmove e1g1\n"},
        {move_of("e5", "d6", kind_en_passant, PAWN, PAWN), 1, false, "bestmove e5d6\n"},
        {quiet("e2", "e4"), 0, true, "bestmove 0000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PvTable table{};
        table.best.moves[0] = c.first;
        table.best.length = c.length;
        EXPECT_EQ(printed([&] { report_bestmove(table, c.root_without_moves); }), c.text);
    }
}
