#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_test_helpers.h"
#include "test_support.h"

using Names = std::vector<std::string>;

namespace {

// The list as the search sees it: captures first, then the quiet moves behind them.
MoveList all_moves(const char* fen) {
    const Board b = board_from_fen(fen);
    MoveList list;
    generate_all_moves(list, b);
    return list;
}

// The captures of the side to move onto the squares of `targets` (all the opponent's pieces by
// default).
MoveList captures_of(const Board& b, Bitboard targets) {
    MoveList list;
    with_colour(b.side_to_move, [&](auto us) { generate_captures<us()>(list, b, targets); });
    return list;
}

MoveList captures_of(const Board& b) {
    return captures_of(b, b.occupancy[opponent(b.side_to_move)]);
}

// The names of the entries whose moving piece is `piece`, in list order.
Names names_of_piece(const MoveList& list, uint32_t piece) {
    Names names;
    for (int i = 0; i < list.count; ++i)
        if (move_piece(list.moves[i]) == piece) names.push_back(move_name(list.moves[i]));
    return names;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Quiet moves

TEST(QuietGeneration, StartPositionOrderForWhite) {
    ensure_keys();
    const Board b = board_from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    MoveList list;
    list.count = 77;  // the capture generator resets the list whatever it held
    list.capture_count = 9;
    generate_captures<WHITE>(list, b, b.occupancy[BLACK]);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capture_count, 0);
    generate_quiet<WHITE>(list, b);
    EXPECT_EQ(list.capture_count, 0);
    const Names expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                            "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
    EXPECT_EQ(move_names(list), expected);
    for (int i = 0; i < list.count; ++i) {
        EXPECT_EQ(move_kind(list.moves[i]), kind_quiet) << i;
        EXPECT_EQ(move_captured(list.moves[i]), 0u) << i;
        EXPECT_EQ(move_piece(list.moves[i]), i < 4 ? 2u : 1u) << i;
    }
    EXPECT_EQ(list.moves[13], 0x0170C040u);  // e2-e4: 1<<6 | 12<<12 | 28<<18 | 1<<24
}

// Black's pawns list the double push (the lower square) before the single push.
TEST(QuietGeneration, StartPositionOrderForBlack) {
    ensure_keys();
    const MoveList list = all_moves("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(list.capture_count, 0);
    const Names expected = {"b8a6", "b8c6", "g8f6", "g8h6", "a7a5", "a7a6", "b7b5", "b7b6", "c7c5", "c7c6",
                            "d7d5", "d7d6", "e7e5", "e7e6", "f7f5", "f7f6", "g7g5", "g7g6", "h7h5", "h7h6"};
    EXPECT_EQ(move_names(list), expected);
}

// King steps first, then queens, rooks, bishops, knights, pawns. The rook walks north, west,
// south, east, ascending within each direction, and stops before the first piece of either colour.
TEST(QuietGeneration, PieceOrderAndBlockedSliders) {
    ensure_keys();
    const MoveList list = all_moves("k2r4/8/3P4/8/1p1R4/8/8/7K w - -");
    const Names expected = {"h1g1", "h1g2", "h1h2",                                          // king
                            "d4d5", "d4c4", "d4d1", "d4d2", "d4d3", "d4e4", "d4f4", "d4g4", "d4h4",  // rook
                            "d6d7"};                                                          // pawn
    ASSERT_EQ(list.capture_count, 1);
    EXPECT_EQ(move_name(list.moves[0]), "d4b4");  // the only capture: the pawn west, not d8 behind d6
    const Names names = move_names(list);
    EXPECT_EQ(Names(names.begin() + 1, names.end()), expected);
}

TEST(QuietGeneration, QueenDirectionOrder) {
    ensure_keys();
    const MoveList list = all_moves("8/8/7k/8/3Q4/8/7K/8 w - -");
    const Names expected = {"d4d5", "d4d6", "d4d7", "d4d8",          // north
                            "d4a4", "d4b4", "d4c4",                  // west
                            "d4d1", "d4d2", "d4d3",                  // south
                            "d4e4", "d4f4", "d4g4", "d4h4",          // east
                            "d4e5", "d4f6", "d4g7", "d4h8",          // north-east
                            "d4c5", "d4b6", "d4a7",                  // north-west
                            "d4a1", "d4b2", "d4c3",                  // south-west
                            "d4g1", "d4f2", "d4e3"};                 // south-east
    EXPECT_EQ(names_of_piece(list, QUEEN), expected);
}

TEST(QuietGeneration, BishopDirectionOrder) {
    ensure_keys();
    const MoveList list = all_moves("k7/8/8/8/8/8/1B6/7K w - -");
    const Names expected = {"b2c3", "b2d4", "b2e5", "b2f6", "b2g7", "b2h8", "b2a3", "b2a1", "b2c1"};
    EXPECT_EQ(names_of_piece(list, BISHOP), expected);
}

TEST(QuietGeneration, PawnPushes) {
    ensure_keys();
    struct Case {
        const char* fen;
        Names expected;  // the pawn moves, in list order
    };
    const std::vector<Case> cases = {
        // A piece right ahead blocks both pushes; a piece two ahead blocks only the double push.
        {"k7/8/8/8/8/1n1N4/1P1P4/7K w - -", {}},
        {"k7/8/8/8/1n6/8/1P6/7K w - -", {"b2b3"}},
        {"k7/1p6/1N6/8/8/8/8/7K b - -", {}},
        {"k7/1p6/8/1N6/8/8/8/7K b - -", {"b7b6"}},
        // Only rank 2 (rank 7 for black) pawns push twice.
        {"k7/8/8/8/8/1P6/8/7K w - -", {"b3b4"}},
        {"k7/8/1p6/8/8/8/8/7K b - -", {"b6b5"}},
        // A pawn one step from promotion has no quiet move: its promotions come with the captures.
        {"k7/1P6/8/8/8/8/8/7K w - -", {}},
        {"k7/8/8/8/8/8/1p6/7K b - -", {}},
    };
    for (const Case& c : cases) {
        const Board b = board_from_fen(c.fen);
        MoveList list;
        list.capture_count = list.count = 0;  // only the quiet generator's moves
        with_colour(b.side_to_move, [&](auto us) { generate_quiet<us()>(list, b); });
        EXPECT_EQ(names_of_piece(list, PAWN), c.expected) << c.fen;
    }
}

// Malformed positions: a white pawn on rank 8 or a black pawn on rank 1 has nowhere to go and
// must not send the generators off the board; a side without a king gets no king or castling
// moves even with castling rights.
TEST(QuietGeneration, PawnsOnTheLastRankAndMissingKings) {
    ensure_keys();
    struct Case {
        const char* fen;
        const char* square;  // no move may start there
    };
    const Case cases[] = {
        {"P3k2P/8/8/8/8/8/8/4K3 w - -", "a8"},
        {"P3k2P/8/8/8/8/8/8/4K3 w - -", "h8"},
        {"4k3/8/8/8/8/8/8/p3K2p b - -", "a1"},
        {"4k3/8/8/8/8/8/8/p3K2p b - -", "h1"},
    };
    for (const Case& c : cases) {
        const MoveList list = all_moves(c.fen);
        for (int i = 0; i < list.count; ++i)
            EXPECT_NE(static_cast<int>(move_from(list.moves[i])), sq(c.square)) << c.fen << ": " << move_name(list.moves[i]);
    }

    const MoveList kingless_white = all_moves("4k3/8/8/8/8/8/8/R6R w KQ -");
    EXPECT_EQ(kingless_white.count, 2 * 7 + 6 + 6);  // rooks a1, h1: their files and the rank between
    EXPECT_TRUE(names_of_piece(kingless_white, KING).empty());
    const MoveList kingless_black = all_moves("r6r/8/8/8/8/8/8/4K3 b kq -");
    EXPECT_EQ(kingless_black.count, 2 * 7 + 6 + 6);
    EXPECT_TRUE(names_of_piece(kingless_black, KING).empty());
}

// Pseudo-legal: a pinned piece still lists its moves.
TEST(QuietGeneration, PinnedPieceMovesAreListed) {
    ensure_keys();
    const MoveList list = all_moves("4r1k1/8/8/8/8/8/4N3/4K3 w - -");
    const Names expected = {"e2c1", "e2g1", "e2c3", "e2g3", "e2d4", "e2f4"};
    EXPECT_EQ(names_of_piece(list, KNIGHT), expected);
}

// ---------------------------------------------------------------------------------------------
// Castling

namespace {

struct CastlingCase {
    const char* what;
    const char* fen;
    bool queen_side, king_side;
};

const CastlingCase castling_cases[] = {
    {"white, free path", "4k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},
    {"white, no rights", "4k3/8/8/8/8/8/8/R3K2R w - -", false, false},
    {"white, only the queen-side right", "4k3/8/8/8/8/8/8/R3K2R w Q -", true, false},
    {"white, b1 attacked by a knight on a3", "4k3/8/8/8/8/n7/8/R3K2R w KQ -", true, true},
    {"white, b1 and h1 attacked by a bishop on e4", "4k3/8/8/8/4b3/8/8/R3K2R w KQ -", true, true},
    {"white, c1 attacked by a bishop on a3", "4k3/8/8/8/8/b7/8/R3K2R w KQ -", false, true},
    {"white, d1 attacked by a rook on d8", "3rk3/8/8/8/8/8/8/R3K2R w KQ -", false, true},
    {"white, f1 attacked by a rook on f8", "4kr2/8/8/8/8/8/8/R3K2R w KQ -", true, false},
    {"white, g1 attacked by a knight on h3", "4k3/8/8/8/8/7n/8/R3K2R w KQ -", true, false},
    {"white, king in check from e8", "4r1k1/8/8/8/8/8/8/R3K2R w KQ -", false, false},
    {"white, king in check from a pawn on d2", "4k3/8/8/8/8/8/3p4/R3K2R w KQ -", false, false},
    {"white, b1 occupied", "4k3/8/8/8/8/8/8/RN2K2R w KQ -", false, true},
    {"white, g1 occupied by a black piece", "4k3/8/8/8/8/8/8/R3K1nR w KQ -", true, false},
    {"black, free path", "r3k2r/8/8/8/8/8/8/4K3 b kq -", true, true},
    {"black, b8 attacked by a knight on a6", "r3k2r/8/n7/8/8/8/8/4K3 b kq -", true, true},
    {"black, d8 attacked by a rook on d1", "r3k2r/8/8/8/8/8/8/3RK3 b kq -", false, true},
    {"black, f8 attacked by a bishop on h6", "r3k2r/8/7B/8/8/8/8/4K3 b kq -", true, false},
    {"black, king in check from a queen on e2", "r3k2r/8/8/8/8/8/4Q3/4K3 b kq -", false, false},
    {"black, c8 occupied", "r1b1k2r/8/8/8/8/8/8/4K3 b kq -", false, true},
};

}  // namespace

TEST(Castling, GeneratedOnlyWhenRightsPathAndSafetyAllow) {
    ensure_keys();
    for (const CastlingCase& c : castling_cases) {
        const Board b = board_from_fen(c.fen);
        MoveList list;
        generate_all_moves(list, b);
        const bool white = b.side_to_move == WHITE;
        const int queen_side = find_move(list, white ? "e1c1" : "e8c8", kind_castling_queen_side);
        const int king_side = find_move(list, white ? "e1g1" : "e8g8", kind_castling_king_side);
        EXPECT_EQ(queen_side >= 0, c.queen_side) << c.what;
        EXPECT_EQ(king_side >= 0, c.king_side) << c.what;
        if (queen_side >= 0) {
            EXPECT_EQ(list.sort_keys[queen_side], 3) << c.what;
            EXPECT_EQ(move_piece(list.moves[queen_side]), KING) << c.what;
            EXPECT_EQ(move_captured(list.moves[queen_side]), 0u) << c.what;
        }
        if (king_side >= 0) {
            EXPECT_EQ(list.sort_keys[king_side], 4) << c.what;
            EXPECT_EQ(move_piece(list.moves[king_side]), KING) << c.what;
        }
    }
}

// Queen side, then king side, right behind the king's steps and before the rooks' moves.
TEST(Castling, ComesRightAfterTheKingSteps) {
    ensure_keys();
    const MoveList white = all_moves("4k3/8/8/8/8/8/8/R3K2R w KQ -");
    ASSERT_GE(white.count, 8);
    const Names white_expected = {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "e1c1", "e1g1", "a1a2"};
    const Names white_names = move_names(white);
    EXPECT_EQ(Names(white_names.begin(), white_names.begin() + 8), white_expected);

    const MoveList black = all_moves("r3k2r/8/8/8/8/8/8/4K3 b kq -");
    ASSERT_GE(black.count, 8);
    const Names black_expected = {"e8d7", "e8e7", "e8f7", "e8d8", "e8f8", "e8c8", "e8g8", "a8a1"};
    const Names black_names = move_names(black);
    EXPECT_EQ(Names(black_names.begin(), black_names.begin() + 8), black_expected);
    EXPECT_EQ(black.moves[6], 0x06FBC100u);  // 4<<6 | 60<<12 | 62<<18 | 6<<24
}

// ---------------------------------------------------------------------------------------------
// Captures and promotions

TEST(CaptureGeneration, PromotionOrderAndKeys) {
    ensure_keys();
    // Pawn g7 with g8 empty and a rook on h8; a knight on f6 can take a bishop on e8.
    const Board b = board_from_fen("k3b2r/6P1/5N2/8/8/8/8/K7 w - -");
    const MoveList list = captures_of(b);
    struct Expected {
        const char* name;
        uint32_t kind, captured;
        int32_t key;
    };
    const Expected expected[] = {
        {"g7g8", 15, 0, 15}, {"g7g8", 14, 0, 14}, {"g7g8", 13, 0, 13}, {"g7g8", 12, 0, 12},
        {"g7h8", 25, 4, 25}, {"g7h8", 24, 4, 24}, {"g7h8", 23, 4, 23}, {"g7h8", 22, 4, 22},
        {"f6e8", 2, 3, 28},  // bishop taken by a knight: 10 * 3 - 2
    };
    const int n = sizeof expected / sizeof expected[0];
    ASSERT_EQ(list.count, n);
    EXPECT_EQ(list.capture_count, n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(move_name(list.moves[i]), expected[i].name) << i;
        EXPECT_EQ(move_kind(list.moves[i]), expected[i].kind) << i;
        EXPECT_EQ(move_captured(list.moves[i]), expected[i].captured) << i;
        EXPECT_EQ(move_piece(list.moves[i]), i < 8 ? 1u : 2u) << i;
        EXPECT_EQ(list.sort_keys[i], expected[i].key) << i;
    }
    // The quiet generator appends behind them and adds nothing for the g7 pawn.
    MoveList full;
    generate_all_moves(full, b);
    EXPECT_EQ(full.capture_count, n);
    for (int i = n; i < full.count; ++i) EXPECT_NE(move_from(full.moves[i]), 54u) << move_name(full.moves[i]);
}

TEST(CaptureGeneration, BlockedAndBlackPromotions) {
    ensure_keys();
    struct Case {
        const char* fen;
        Names names;
        std::vector<uint32_t> kinds;
    };
    const std::vector<Case> cases = {
        // g8 occupied: no plain promotion, the captures with promotion on h8 remain.
        {"k5nr/6P1/8/8/8/8/8/K7 w - -", {"g7h8", "g7h8", "g7h8", "g7h8"}, {25, 24, 23, 22}},
        // Black pawn b2: b1 promotions first, then the capture of the rook on a1.
        {"k7/8/8/8/8/8/1p6/R6K b - -",
         {"b2b1", "b2b1", "b2b1", "b2b1", "b2a1", "b2a1", "b2a1", "b2a1"},
         {15, 14, 13, 12, 25, 24, 23, 22}},
    };
    for (const Case& c : cases) {
        const MoveList list = captures_of(board_from_fen(c.fen));
        EXPECT_EQ(move_names(list), c.names) << c.fen;
        std::vector<uint32_t> kinds;
        for (int i = 0; i < list.count; ++i) {
            kinds.push_back(move_kind(list.moves[i]));
            EXPECT_EQ(list.sort_keys[i], static_cast<int32_t>(move_kind(list.moves[i]))) << c.fen << " " << i;
        }
        EXPECT_EQ(kinds, c.kinds) << c.fen;
    }
}

// Key of a capture: 10 * victim - attacker.
TEST(CaptureGeneration, CaptureKeys) {
    ensure_keys();
    struct Case {
        const char* what;
        const char* fen;
        Names names;
        std::vector<int32_t> keys;
        std::vector<uint32_t> captured;
    };
    const std::vector<Case> cases = {
        {"pawn takes bishop (pawns first), knight takes rook", "4k3/8/8/8/8/2r4b/6P1/1N2K3 w - -",
         {"g2h3", "b1c3"}, {29, 38}, {BISHOP, ROOK}},
        {"pawn takes queen", "4k3/8/8/3q4/4P3/8/8/4K3 w - -", {"e4d5"}, {49}, {QUEEN}},
        {"king takes pawn", "4k3/8/8/8/8/8/4p3/4K3 w - -", {"e1e2"}, {4}, {PAWN}},
        {"queen takes pawn north, then rook west", "k7/8/3p4/8/1r1Q4/8/8/7K w - -", {"d4d6", "d4b4"}, {5, 35},
         {PAWN, ROOK}},
        {"black knight takes queen", "4k3/8/8/8/8/2n5/8/3QK3 b - -", {"c3d1"}, {48}, {QUEEN}},
        {"nearest piece only: the own pawn a2 hides the rook a3 from the rook a1", "4k3/8/8/8/8/r7/P7/R3K3 w - -",
         {}, {}, {}},
    };
    for (const Case& c : cases) {
        const MoveList list = captures_of(board_from_fen(c.fen));
        EXPECT_EQ(move_names(list), c.names) << c.what;
        EXPECT_EQ(list.capture_count, list.count) << c.what;
        for (int i = 0; i < list.count && i < static_cast<int>(c.keys.size()); ++i) {
            EXPECT_EQ(list.sort_keys[i], c.keys[i]) << c.what << " " << i;
            EXPECT_EQ(move_captured(list.moves[i]), c.captured[i]) << c.what << " " << i;
            EXPECT_EQ(move_kind(list.moves[i]), kind_capture) << c.what << " " << i;
        }
    }
}

TEST(CaptureGeneration, EnPassantFollowsTheDoublePushOnly) {
    ensure_keys();
    const char* fen = "4k3/3p4/8/2P1P3/8/8/8/4K3 b - -";
    {
        Board b = board_from_fen(fen);
        MovePlayer player;
        ASSERT_TRUE(player.make(b, "d7d5"));
        const MoveList list = captures_of(b);
        EXPECT_EQ(move_names(list), (Names{"c5d6", "e5d6"}));
        for (int i = 0; i < list.count; ++i) {
            EXPECT_EQ(move_kind(list.moves[i]), kind_en_passant) << i;
            EXPECT_EQ(move_captured(list.moves[i]), PAWN) << i;
            EXPECT_EQ(list.sort_keys[i], 5) << i;
        }
    }
    {
        // The possibility lasts one move: after d7-d5, Ke1-d1, Ke8-f8 it is gone.
        Board b = board_from_fen(fen);
        MovePlayer push, white_king, black_king;
        ASSERT_TRUE(push.make(b, "d7d5"));
        ASSERT_TRUE(white_king.make(b, "e1d1"));
        ASSERT_TRUE(black_king.make(b, "e8f8"));
        EXPECT_EQ(captures_of(b).count, 0);
    }
    // A pawn on e4 takes the d5 pawn normally but has no en passant capture to d6.
    const MoveList e4 = captures_of(board_from_fen("4k3/8/8/3p4/4P3/8/8/4K3 w - d6"));
    EXPECT_EQ(move_names(e4), (Names{"e4d5"}));
    EXPECT_EQ(move_kind(e4.moves[0]), kind_capture);

    // Black: after e2-e4 the pawns on d4 and f4 take on e3.
    Board b = board_from_fen("4k3/8/8/8/3p1p2/8/4P3/4K3 w - -");
    MovePlayer player;
    ASSERT_TRUE(player.make(b, "e2e4"));
    const MoveList black = captures_of(b);
    EXPECT_EQ(move_names(black), (Names{"d4e3", "f4e3"}));
    for (int i = 0; i < black.count; ++i) {
        EXPECT_EQ(move_kind(black.moves[i]), kind_en_passant) << i;
        EXPECT_EQ(move_captured(black.moves[i]), PAWN) << i;
        EXPECT_EQ(black.sort_keys[i], 5) << i;
    }
}

// The capturable pieces are exactly the target set; occupied still blocks lines.
TEST(CaptureGeneration, TargetSetDecidesWhatIsCapturable) {
    ensure_keys();
    const Board b = board_from_fen("4k3/r7/4p3/p1pP4/8/8/8/R3K3 w - c6");
    EXPECT_EQ(move_names(captures_of(b)), (Names{"d5e6", "d5c6", "a1a5"}));

    const Bitboard no_pawns = b.occupancy[BLACK] & ~b.pieces[BLACK][PAWN];  // as the capture search passes it
    const MoveList list = captures_of(b, no_pawns);
    EXPECT_EQ(move_names(list), (Names{"d5c6"}));  // en passant only; the a7 rook stays hidden
    EXPECT_EQ(move_kind(list.moves[0]), kind_en_passant);
}

// With part of the opponent's pieces as targets, the list is the full list without the captures
// of the others, in the same order with the same keys: en passant captures and the promotions by
// a push stay whatever the set holds.
TEST(CaptureGeneration, PartOfTheTargetsKeepsTheirMovesInOrder) {
    ensure_keys();
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R b KQkq a3",
        "r3k2r/1P4P1/8/2Pp4/8/8/1p4p1/R3K2R w KQkq d6",
        "rn2k2r/1P4P1/8/8/pP6/8/1p4p1/RN2K2R b KQkq b3",
    };
    for (const char* fen : fens) {
        const Board b = board_from_fen(fen);
        const Bitboard* enemy = b.pieces[opponent(b.side_to_move)];
        const Bitboard all = b.occupancy[opponent(b.side_to_move)];
        const MoveList full = captures_of(b);
        // The sets the capture search passes: without pawns, then without minor pieces, then without rooks.
        const Bitboard sets[] = {all & ~enemy[PAWN], all & ~(enemy[PAWN] | enemy[KNIGHT] | enemy[BISHOP]),
                                 all & ~(enemy[PAWN] | enemy[KNIGHT] | enemy[BISHOP] | enemy[ROOK]), 0};
        for (const Bitboard targets : sets) {
            MoveList expected{};
            for (int i = 0; i < full.count; ++i) {
                const Move m = full.moves[i];
                const bool kept = (targets >> move_to(m) & 1) || move_kind(m) == kind_en_passant ||
                                  (move_kind(m) >= kind_promotion_knight && move_kind(m) <= kind_promotion_queen);
                if (!kept) continue;
                expected.moves[expected.count] = m;
                expected.sort_keys[expected.count] = full.sort_keys[i];
                ++expected.count;
            }
            const MoveList got = captures_of(b, targets);
            ASSERT_EQ(got.count, expected.count) << fen << " targets " << std::hex << targets;
            EXPECT_EQ(got.capture_count, got.count) << fen;
            for (int i = 0; i < got.count; ++i) {
                EXPECT_EQ(got.moves[i], expected.moves[i]) << fen << " targets " << std::hex << targets << " " << i;
                EXPECT_EQ(got.sort_keys[i], expected.sort_keys[i]) << fen << " " << i;
            }
        }
    }
}
