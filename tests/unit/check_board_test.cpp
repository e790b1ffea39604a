// Board consistency check and the search's own bookkeeping checks: the exact message lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "diag/check_board.h"
#include "diag/self_checks.h"
#include "test_support.h"

namespace {

// Holds a board and an untouched copy of it. Each test damages the board, or leaves it alone, and
// compares the text printed with the exact lines expected.
class CheckBoard : public testing::Test {
protected:
    void SetUp() override {
        ensure_keys();
        // This position has all four castling rights, white to move, no en passant square and
        // material on both sides, so the tests below can change each of these fields to a value
        // that really differs.
        board = board_from_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
        snapshot = board;
    }
    // Captures standard output around a single call, so a test can call it repeatedly and see only
    // the lines of the latest comparison.
    std::string check() {
        testing::internal::CaptureStdout();
        check_board(snapshot, board);
        return testing::internal::GetCapturedStdout();
    }
    Board board{};
    Board snapshot{};
};

TEST_F(CheckBoard, IdenticalBoardsPrintNothing) { EXPECT_EQ(check(), ""); }

// The piece set is damaged first, yet the occupancy line is expected first: the order of the
// output follows the check, not the changes. The 3 at the end of the second line is the index of
// the piece set, printed straight after the text.
TEST_F(CheckBoard, PieceSetAndOccupancyInFieldOrder) {
    board.pieces[WHITE][3] ^= 1ULL << 5;
    board.occupancy[WHITE] ^= 1ULL << 5;
    EXPECT_EQ(check(),
              "white test_all_white_piece != bitboard->all_white_piece\n"
              "white test_white_piece[n] = bitboard->white_piece[n]3\n");
}

TEST_F(CheckBoard, SquareMapEntryCarriesItsIndex) {
    // Square 12 is e2, where a white bishop stands, so black's map has no piece there before the
    // change. The expected line still begins with "white", so that prefix does not tell whose
    // field differs.
    board.type_on[BLACK][12] = KNIGHT;
    EXPECT_EQ(check(), "white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]12\n");
}

// The record holds nothing the check leaves out: a change to any byte of any field is reported.
TEST_F(CheckBoard, EveryByteOfEveryFieldIsCompared) {
    // The material sums are the last field, so their end bounds the loop. Any padding after them
    // carries no value and is left out.
    const std::size_t fields = offsetof(Board, material) + sizeof board.material;
    for (std::size_t offset = 0; offset < fields; ++offset) {
        unsigned char* const bytes = reinterpret_cast<unsigned char*>(&board);
        // Flipping one bit guarantees a different byte whatever it held, and the same flip below
        // restores it. Without the restoration, later offsets would pass because of earlier
        // damage; the final check confirms that nothing is left over.
        bytes[offset] ^= 0x10;
        EXPECT_NE(check(), "") << "byte " << offset;
        bytes[offset] ^= 0x10;
    }
    EXPECT_EQ(check(), "");
}

// The single fields come first, then the piece sets by type with white before black, then the maps
// by square with white before black. That is why black's entry for square 0 is expected between
// white's entries for squares 0 and 63.
TEST_F(CheckBoard, EveryDifferenceIsReportedInOrder) {
    board.occupied ^= 1;
    board.occupancy[BLACK] ^= 1;
    board.side_to_move = BLACK;
    board.en_passant_possible = 1;
    board.en_passant_file = 4;
    board.en_passant_rank = 2;
    board.castling[WHITE][queen_side] = 0;
    board.castling[WHITE][king_side] = 0;
    board.castling[BLACK][queen_side] = 0;
    board.castling[BLACK][king_side] = 0;
    board.key ^= 1;
    board.material[WHITE] = 0;
    board.material[BLACK] = 0;
    // Set 0 belongs to no piece and is empty in a board read from a FEN, so any bit in it is a
    // difference.
    board.pieces[WHITE][0] = 1;
    board.pieces[BLACK][0] = 1;
    board.pieces[BLACK][6] = 0;
    board.type_on[WHITE][0] = 0;
    // Square 63 is h8, where black's rook stands, so white's map is empty there until this line.
    board.type_on[WHITE][63] = PAWN;
    board.type_on[BLACK][0] = PAWN;
    EXPECT_EQ(check(),
              "white test_all_piece != bitboard->all_piece\n"
              "white test_all_black_piece != bitboard->all_black_piece\n"
              "white test_colour_move != bitboard->colour_move\n"
              "white test_taking_passage_yes != bitboard->taking_passage_yes\n"
              "white test_taking_passage_x != bitboard->taking_passage_x\n"
              "white test_taking_passage_y != bitboard->taking_passage_y\n"
              "white test_castling_Q != bitboard->castling_Q\n"
              "white test_castling_K != bitboard->castling_K\n"
              "white test_castling_q != bitboard->castling_q\n"
              "white test_castling_k != bitboard->castling_k\n"
              "white test_hash_key !=  bitboard->hash_key\n"
              "white test_value_white_material != bitboard->value_white_material\n"
              "white test_value_black_material != bitboard->value_black_material\n"
              "white test_white_piece[n] = bitboard->white_piece[n]0\n"
              "white test_black_piece[n] = bitboard->black_piece[n]0\n"
              "white test_black_piece[n] = bitboard->black_piece[n]6\n"
              "white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]0\n"
              "white test_black_name_from_coord[k] = bitboard->black_name_from_coord[k]0\n"
              "white test_white_name_from_coord[k] = bitboard->white_name_from_coord[k]63\n");
}

// Adds nothing to the fixture; it only gives the tests of the search's checks a suite name of
// their own.
class SearchSelfChecks : public CheckBoard {};

TEST_F(SearchSelfChecks, UnchangedRootPassesSilently) {
    // The root must be remembered before the board is changed, as the later checks compare against
    // what it held at this moment.
    const RootSnapshot root = remember_root(board);
    testing::internal::CaptureStdout();
    check_iteration(root, board);
    check_root_key(root, board);
    check_best_move(12, 28, make_move_word(0, kind_quiet, 12, 28, PAWN));
    check_root_score(35, 35, WHITE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SearchSelfChecks, MaterialThenKey) {
    const RootSnapshot root = remember_root(board);
    // Lowering one side only shifts the balance by 100. The cast is needed because the subtraction
    // is done in int.
    board.material[BLACK] = static_cast<uint16_t>(board.material[BLACK] - 100);
    board.key ^= 1ULL << 40;
    testing::internal::CaptureStdout();
    check_iteration(root, board);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR test_eval != bitboard->eval(in Iterative_Deepening)\n"
              "\nERROR HESH Test_Deepening(in Iterative_Deepening) \n");

    // The same material on other pieces passes; only the balance is compared.
    board = snapshot;
    // With both sums raised by 300, white minus black stays the same, so the root remembered above
    // still matches. The key was put back by the assignment from the snapshot, which keeps both
    // key checks silent.
    board.material[WHITE] = static_cast<uint16_t>(board.material[WHITE] + 300);
    board.material[BLACK] = static_cast<uint16_t>(board.material[BLACK] + 300);
    testing::internal::CaptureStdout();
    check_iteration(root, board);
    check_root_key(root, board);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SearchSelfChecks, BestMoveAndRootScoreMessages) {
    testing::internal::CaptureStdout();
    // Both squares differ from 12 and 28 here, giving two lines. The next call shares the origin
    // 12 and misses only the target, 20 against 28, giving one.
    check_best_move(12, 28, make_move_word(0, kind_quiet, 11, 27, PAWN));
    check_best_move(12, 28, make_move_word(0, kind_quiet, 12, 20, PAWN));
    check_root_score(35, 36, WHITE);
    // Scores of equal size but opposite sign count as different, and the colour passed decides
    // which message appears.
    check_root_score(-35, 35, BLACK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR from(in Iterative_Deepening)\n"
              "ERROR to(in Iterative_Deepening)\n"
              "ERROR to(in Iterative_Deepening)\n"
              "ERROR white value \n"
              "ERROR black value \n");
}

TEST(SearchTestLog, OpenedForAppendingAndLeftAsItWas) {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char dir_template[] = "/tmp/test_log_XXXXXX";
    const char* dir = mkdtemp(dir_template);
    ASSERT_NE(dir, nullptr);
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    // The log is opened by a bare name in the current directory, so the test moves into a fresh
    // one to start without a file.
    ASSERT_EQ(chdir(dir), 0);

    // The second round opens a file that already exists; both rounds together must leave it
    // present and empty.
    for (int search = 0; search < 2; ++search) {
        open_test_log();
        close_test_log();
    }
    const std::string path = std::string(dir) + "/_TEST_DEEPENING.txt";
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    EXPECT_TRUE(in.is_open());
    // The stream was opened at its end, so the read position equals the file size. A failed open
    // would give -1 and fail here too.
    EXPECT_EQ(static_cast<long>(in.tellg()), 0L);
    in.close();

    {
        // Known content goes in so that the next open can show it does not truncate: opening and
        // closing alone must leave these bytes as they are.
        std::ofstream out(path, std::ios::binary);
        out << "kept\n";
    }
    open_test_log();
    close_test_log();
    std::ifstream again(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::string content((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "kept\n");

    // The old directory is restored before the temporary one is removed. The path is absolute, so
    // it still resolves, and the file must go first because rmdir accepts only an empty directory.
    EXPECT_EQ(chdir(old_dir), 0);
    std::remove(path.c_str());
    rmdir(dir);
}

}  // namespace
