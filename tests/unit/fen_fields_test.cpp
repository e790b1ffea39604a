// The FEN reader's castling and en passant fields: kept where the pieces allow them, dropped
// otherwise as if the FEN had "-" there (key included), and safe to make and take back moves on.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board_audit.h"
#include "hash/game_history.h"
#include "test_support.h"
#include "uci/position.h"

namespace {

struct FieldCase {
    const char* fen;         // placement, side, castling, en passant
    const char* castling;    // the rights kept, "-" for none
    const char* en_passant;  // the square kept, "-" for none
};

const FieldCase field_cases[] = {
    // Positions of games: every field kept.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "KQkq", "-"},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "KQkq", "e3"},
    {"rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2", "KQkq", "c6"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "KQkq", "-"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", "Kq", "-"},
    {"4k3/8/8/7p/6P1/8/8/4K3 w - h6 0 1", "-", "h6"},  // no pawn to take it: kept all the same
    {"4k3/8/8/8/P7/8/8/4K3 b - a3 0 1", "-", "a3"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "-", "d6"},
    // The king not on its home square.
    {"8/8/8/8/8/8/8/k6K w K - 0 1", "-", "-"},
    {"k7/8/8/8/8/b1n5/r7/3KN2R w K - 0 1", "-", "-"},
    {"r2k3r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "KQ", "-"},
    {"r3K2r/8/8/8/8/8/8/R3k2R w KQkq - 0 1", "-", "-"},  // kings of the other colour there
    // No rook of the king's colour on the rook's home square.
    {"4k3/8/8/8/8/8/8/4K2r w K - 0 1", "-", "-"},
    {"4k3/8/8/8/8/8/8/4K2N w K - 0 1", "-", "-"},
    {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", "-", "-"},
    {"R3k2r/8/8/8/8/8/8/r3K2R w KQkq - 0 1", "Kk", "-"},  // rooks of the other colour on a1 and a8
    {"rn2k1nr/8/8/8/8/8/8/RN2K1NR b kqKQ - 0 1", "KQkq", "-"},
    // En passant square without the pawn that made the double step in front of it.
    {"4k3/8/8/3PP3/8/5N2/8/4K3 w - e6 0 1", "-", "-"},   // the mover's own pawn there
    {"4k3/8/8/3n4/8/8/8/4K3 w - d6 0 1", "-", "-"},      // a knight
    {"4k3/8/8/3P4/8/8/8/4K3 b - d3 0 1", "-", "-"},      // a pawn on the wrong side of it
    {"4k3/8/8/8/3p4/8/8/4K3 b - d3 0 1", "-", "-"},
    // En passant square or start square occupied.
    {"4k3/8/3P4/2Pp4/8/8/8/4K3 w - d6 0 1", "-", "-"},
    {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", "-", "-"},
    {"4k3/8/8/8/3Pp3/3B4/8/4K3 b - d3 0 1", "-", "-"},
    {"4k3/8/8/8/3Pp3/8/3N4/4K3 b - d3 0 1", "-", "-"},
    // En passant square on the rank of the other side to move, or on no rank.
    {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", "-", "-"},
    {"4k3/8/8/8/3Pp3/8/8/4K3 w - d3 0 1", "-", "-"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d5 0 1", "-", "-"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d 0 1", "-", "-"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - z6 0 1", "-", "-"},
};

std::ostream& operator<<(std::ostream& os, const FieldCase& c) { return os << c.fen; }

// The FEN with its castling and en passant fields replaced.
std::string with_fields(const std::string& fen, const std::string& castling, const std::string& en_passant) {
    std::istringstream in(fen);
    std::string placement, side;
    in >> placement >> side;
    return placement + " " + side + " " + castling + " " + en_passant + " 0 1";
}

bool has(const char* letters, char c) { return std::string(letters).find(c) != std::string::npos; }

class FenFields : public testing::TestWithParam<FieldCase> {
protected:
    void SetUp() override { ensure_keys(); }
};

}  // namespace

TEST_P(FenFields, KeptOnlyWhereThePiecesAllowThem) {
    const FieldCase& c = GetParam();
    const Board b = board_from_fen(c.fen);
    EXPECT_EQ(b.castling[WHITE][king_side], has(c.castling, 'K'));
    EXPECT_EQ(b.castling[WHITE][queen_side], has(c.castling, 'Q'));
    EXPECT_EQ(b.castling[BLACK][king_side], has(c.castling, 'k'));
    EXPECT_EQ(b.castling[BLACK][queen_side], has(c.castling, 'q'));
    if (std::string(c.en_passant) == "-") {
        EXPECT_EQ(b.en_passant_possible, 0);
        EXPECT_EQ(b.en_passant_file, 0);
        EXPECT_EQ(b.en_passant_rank, 0);
    } else {
        EXPECT_EQ(b.en_passant_possible, 1);
        EXPECT_EQ(b.en_passant_file, c.en_passant[0] - 'a');
        EXPECT_EQ(b.en_passant_rank, c.en_passant[1] - '1');
    }
    // Every field and the key as for the FEN that names only the kept fields.
    const Board same = board_from_fen(with_fields(c.fen, c.castling, c.en_passant));
    EXPECT_TRUE(same_position(b, same)) << board_differences(b, same);
    EXPECT_EQ(board_audit(b), "");
}

// Three plies of every pseudo-legal move made and taken back: each make leaves a consistent
// board with the right incremental key, each take-back the board of before.
TEST_P(FenFields, MovesMadeAndTakenBackThreePliesDeep) {
    Board b = board_from_fen(GetParam().fen);
    uint64_t made = 0;
    EXPECT_EQ(walk_moves(b, 3, made), "");
    EXPECT_GT(made, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FenFields, testing::ValuesIn(field_cases));

// The position command computes the key from the kept fields, and a listed castling or en
// passant capture that the dropped fields allowed is rejected.
TEST(FenFieldsCommand, DroppedFieldsNameNoMove) {
    struct Case {
        const char* line;
        const char* rejected;  // the move text the command must reject
    };
    const Case cases[] = {
        // The white rook on h1 taken by the knight: no castling moves the knight as a rook.
        {"position fen 4k3/8/8/8/8/6N1/8/4K2r w K - 0 1 moves g3h1 e8d7 e1g1", "e1g1"},
        // The black rook leaves h1: no castling with an empty h1.
        {"position fen 4k3/8/8/8/8/8/8/4KB1r b K - 0 1 moves h1h2 f1c4 e8d7 e1g1", "e1g1"},
        {"position fen 8/8/8/8/8/8/8/k6K w K - 0 1 moves h1f1", "h1f1"},
        {"position fen 4k3/8/8/3PP3/8/5N2/8/4K3 w - e6 0 1 moves d5e6", "d5e6"},
        {"position fen r3k3/8/8/8/4p3/8/3P4/R3K3 b Qq d3 0 1 moves e4d3", "e4d3"},
    };
    ensure_keys();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Board b{};
        testing::internal::CaptureStdout();
        position_command(b, c.line);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING ! moves error\n");
        Board counted = b;  // the command leaves the material sums to the search
        recount_material(counted);
        EXPECT_EQ(board_audit(counted), "");
        EXPECT_EQ(game_history.game_keys[game_history.game_key_count], b.key);
    }
}
