// Chess960 on the board: the castling field's two forms, the castling moves' generation, and
// make/unmake with the key update under Chess960Rules walked through whole trees. (The move
// counts against stockfish's are tools/chess960_perft.py's test.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "board/rules.h"
#include "hash/zobrist.h"
#include "board_test_helpers.h"
#include "test_support.h"

namespace {

Board chess960_board(const std::string& fen) {
    Board board{};
    read_chess960_fen(board, fen.data(), fen.data() + fen.size());
    recount_material(board);
    compute_hash_key(zobrist, board);
    return board;
}

std::string castling_field(const Board& board) {
    char text[128];
    write_fen(board, MoveCounters{0, 1}, text, sizeof text, true);
    std::string fen = text;
    const std::size_t side = fen.find(' ');
    return fen.substr(side + 3, fen.find(' ', side + 3) - side - 3);
}

// Every move of the tree below the board, made, keyed and taken back: after each make the
// incremental key is the full one and each right still has its king and rook in place; after
// each take-back the board is the one before. Returns the first fault, with its line.
template <Colour Us>
std::string walk(Board& board, int depth, const std::string& line) {
    MoveList list;
    generate_moves<Us, Chess960Rules>(list, board);
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        const Board before = board;
        const std::string here = line + move_name(m) + " ";
        MoveUndo undo;
        make_move<Us, Chess960Rules>(board, m, undo);
        update_hash_key<Us, Chess960Rules>(zobrist, m, board, undo);
        Board full = board;
        compute_hash_key(zobrist, full);
        if (full.key != board.key) return here + ": the key differs from the full key";
        for (const Colour c : colours)
            for (int wing = 0; wing < 2; ++wing)
                if (board.castling[c][wing] && board.type_on[c][board.castling_rook[c][wing]] != ROOK)
                    return here + ": a right without its rook";
        if (!king_attacked<Us>(board) && depth > 1) {
            const std::string fault = walk<opponent(Us)>(board, depth - 1, here);
            if (!fault.empty()) return fault;
        }
        unmake_move<Us, Chess960Rules>(board, m, undo);
        board.key = before.key;
        if (!same_position(before, board)) return "taking back " + here + "left " + board_differences(before, board);
    }
    return "";
}

}  // namespace

TEST(Chess960Fen, BothCastlingFormsAndXFenWritten) {
    init_zobrist_keys(zobrist);
    struct Case {
        const char* fen;
        const char* written;  // the castling field as X-FEN writes it
    } cases[] = {
        {"rk5r/8/8/8/8/8/8/RK5R w KQkq -", "KQkq"},
        {"rk5r/8/8/8/8/8/8/RK5R w HAha -", "KQkq"},
        {"r1k2r1r/8/8/8/8/8/8/R1K2R1R w FAfa -", "FQfq"},
        {"r1k2r1r/8/8/8/8/8/8/R1K2R1R w KFq -", "Fq"},  // two letters of one wing: the last one
        {"rk5r/8/8/8/8/8/8/RKN4R w BH -", "K"},          // no rook on b1: its right is dropped
        {"rk5r/8/8/8/8/8/8/R5KR w KQkq -", "KQkq"},      // the white king on g1
    };
    for (const Case& c : cases) EXPECT_EQ(castling_field(chess960_board(c.fen)), c.written) << c.fen;
    const Board b = chess960_board("1r4kr/8/8/8/8/8/8/1R4KR w HBhb -");
    EXPECT_EQ(b.castling_rook[WHITE][king_side], sq("h1"));
    EXPECT_EQ(b.castling_rook[WHITE][queen_side], sq("b1"));
    EXPECT_EQ(b.castling_rook[BLACK][king_side], sq("h8"));
    EXPECT_EQ(b.castling_rook[BLACK][queen_side], sq("b8"));
}

TEST(Chess960Generation, CastlingIsTheKingTakingItsRook) {
    init_zobrist_keys(zobrist);
    // (FEN, the castling moves generated)
    struct Case {
        const char* fen;
        std::vector<std::string> castlings;
    } cases[] = {
        {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb -", {"g1b1", "g1h1"}},
        {"rk5r/8/8/8/8/8/8/RKN4R w KQkq -", {}},               // a knight on c1, on both kings' ways
        {"rk5r/8/8/8/8/8/8/RK3N1R w KQkq -", {"b1a1"}},        // a knight on f1, the h-rook's target
        {"rk5r/8/8/3r4/8/8/8/RK5R w KQkq -", {"b1a1"}},        // d1 on the king's way to g1 attacked
        {"rk5r/8/8/2r5/8/8/8/RK5R w KQkq -", {}},              // c1 attacked, on both ways
        {"4k3/8/8/8/8/8/8/4KRr1 w F -", {}},                  // an enemy rook on the king's target
        {"4k3/8/8/8/8/8/8/qR1K4 w B -", {"d1b1"}},             // legal only till the rook leaves b1
    };
    for (const Case& c : cases) {
        const Board b = chess960_board(c.fen);
        MoveList list;
        generate_all_moves<Chess960Rules>(list, b);
        std::vector<std::string> castlings;
        for (int i = 0; i < list.count; ++i) {
            const uint32_t kind = move_kind(list.moves[i]);
            if (kind == kind_castling_king_side || kind == kind_castling_queen_side) castlings.push_back(move_name(list.moves[i]));
        }
        EXPECT_EQ(castlings, c.castlings) << c.fen;
    }
}

TEST(Chess960MakeMove, TreesKeepTheirKeysAndComeBackWhole) {
    init_zobrist_keys(zobrist);
    const char* fens[] = {
        "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb -",
        "rk5r/8/8/8/8/8/8/RK5R w KQkq -",
        "r1k2r1r/8/8/8/8/8/8/R1K2R1R w FAfa -",
        "4k3/8/8/8/8/8/8/qR1K4 w B -",
        "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf -",
        "5rkr/8/8/8/8/8/8/5RKR b HFhf -",
    };
    for (const char* fen : fens) {
        Board b = chess960_board(fen);
        const std::string fault = with_colour(b.side_to_move, [&](auto us) { return walk<us()>(b, 3, ""); });
        EXPECT_EQ(fault, "") << fen;
    }
}
