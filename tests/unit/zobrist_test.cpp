/*
 * Checks position keys against values put together by hand from the single piece, side, castling
 * and en passant keys, and checks the key updated after a move against one computed from scratch.
 * The piece keys live in the global zobrist, so a test that uses them calls ensure_keys before it
 * builds a board or an expected value. Moves go through MovePlayer first and update_key_for
 * second, because the update needs the move and undo record that the player holds. The last tests
 * cover the global game_history, which keeps its contents from one test to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board_test_helpers.h"
#include "test_support.h"
#include "uci/position.h"
#include "hash/game_history.h"

namespace {

// Must agree with start_position_key: White to move, all four castling rights, no en passant
// square.
const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Reads the table at the moment of the call, so a value taken before ensure_keys would not match
// later boards. The square is a name such as "g1", which sq turns into 6.
uint64_t piece_key(Colour colour, uint8_t piece, const char* square) {
    return zobrist.piece_keys[colour][piece][sq(square)];
}

// The en passant part of a key written out from the three constants.
uint64_t en_passant_part(uint64_t file, uint64_t rank) {
    // File and rank count from 0, so e3 is (4, 2) and a6 is (0, 5). The constants cancel when two
    // such parts are XORed: (4, 2) with (4, 5) leaves just 2 ^ 5 = 7.
    return 0xa3853b80f17f58eeULL ^ (file ^ 0x5b23e522e4b1b4efULL) ^ (rank ^ 0x934e1de72d36d310ULL);
}

// The start position's key from its 32 pieces, listed one by one.
uint64_t start_position_key() {
    uint64_t key = 0;
    const char* files = "abcdefgh";
    // Indexed by file from a to h and used for both colours, since the kings and queens face each
    // other on the same files.
    const uint8_t back_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (int f = 0; f < 8; ++f) {
        // Two-character square names with a closing zero: f = 4 gives "e1", "e2", "e7" and "e8".
        const char rank1[3] = {files[f], '1', 0}, rank2[3] = {files[f], '2', 0};
        const char rank7[3] = {files[f], '7', 0}, rank8[3] = {files[f], '8', 0};
        key ^= piece_key(WHITE, back_rank[f], rank1) ^ piece_key(WHITE, PAWN, rank2);
        key ^= piece_key(BLACK, PAWN, rank7) ^ piece_key(BLACK, back_rank[f], rank8);
    }
    // side_key belongs to White being the side to move. With Black to move it is left out, as the
    // lone king case in FullKeyComponents shows.
    return key ^ side_key ^ castling_key[WHITE][king_side] ^ castling_key[WHITE][queen_side] ^ castling_key[BLACK][king_side] ^ castling_key[BLACK][queen_side];
}

}  // namespace

// These keys are constants and not drawn, so the test needs no ensure_keys. Pinning their values
// also keeps the expected values of the other tests honest, since those use the same names on both
// sides of the comparison.
TEST(Zobrist, FixedKeys) {
    EXPECT_EQ(side_key, 0x7c0228dd624ec390ULL);
    EXPECT_EQ(castling_key[WHITE][king_side], 0xb3598055ce64a656ULL);
    EXPECT_EQ(castling_key[WHITE][queen_side], 0x12a8f886af9418c2ULL);
    EXPECT_EQ(castling_key[BLACK][king_side], 0x1877b67e57a764d5ULL);
    EXPECT_EQ(castling_key[BLACK][queen_side], 0xd4490ad346f14431ULL);
    EXPECT_EQ(en_passant_key_part(4, 2), en_passant_part(4, 2));
    EXPECT_EQ(en_passant_key_part(7, 5), en_passant_part(7, 5));
}

// Takes the whole path from FEN text through read_fen and compute_hash_key, and compares it with a
// sum that uses neither.
TEST(Zobrist, StartPositionKey) {
    ensure_keys();
    EXPECT_EQ(board_from_fen(start_fen).key, start_position_key());
}

// Positions that differ in one field differ by that field's key.
TEST(Zobrist, FullKeyComponents) {
    // Called in each test that needs the keys, so that a test also works when it is run alone or
    // in another order.
    ensure_keys();
    // The difference is an XOR, so it does not matter which of the two boards has the extra field.
    // Whatever both boards share cancels out.
    struct Case {
        const char* what;
        const char* fen_a;
        const char* fen_b;
        uint64_t difference;
    };
    // The piece_key entries are evaluated while this array is built, which is why the keys have to
    // be drawn above it. In the en passant cases both boards have the same side to move, so
    // side_key drops out and just the file and rank part remains.
    const Case cases[] = {
        {"side to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", side_key},
        {"side to move, middle game", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w Kq -",
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq -", side_key},
        {"white king side right", "r3k2r/8/8/8/8/8/8/R3K2R w K -", "r3k2r/8/8/8/8/8/8/R3K2R w - -", castling_key[WHITE][king_side]},
        {"white queen side right", "r3k2r/8/8/8/8/8/8/R3K2R w Q -", "r3k2r/8/8/8/8/8/8/R3K2R w - -", castling_key[WHITE][queen_side]},
        {"black king side right", "r3k2r/8/8/8/8/8/8/R3K2R w k -", "r3k2r/8/8/8/8/8/8/R3K2R w - -", castling_key[BLACK][king_side]},
        {"black queen side right", "r3k2r/8/8/8/8/8/8/R3K2R w q -", "r3k2r/8/8/8/8/8/8/R3K2R w - -", castling_key[BLACK][queen_side]},
        {"en passant on e3", "4k3/8/8/8/4P3/8/8/4K3 b - e3", "4k3/8/8/8/4P3/8/8/4K3 b - -", en_passant_part(4, 2)},
        {"en passant on a6", "4k3/8/8/pP6/8/8/8/4K3 w - a6", "4k3/8/8/pP6/8/8/8/4K3 w - -", en_passant_part(0, 5)},
        {"a white knight on g1", "4k3/8/8/8/8/8/8/4K1N1 w - -", "4k3/8/8/8/8/8/8/4K3 w - -",
         piece_key(WHITE, KNIGHT, "g1")},
        {"a black queen on a1", "4k3/8/8/8/8/8/8/q3K3 w - -", "4k3/8/8/8/8/8/8/4K3 w - -",
         piece_key(BLACK, QUEEN, "a1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board_from_fen(c.fen_a).key ^ board_from_fen(c.fen_b).key, c.difference) << c.what;
    // Only the pieces: a lone black king on h8, black to move, no rights.
    EXPECT_EQ(board_from_fen("7k/8/8/8/8/8/8/8 b - -").key, piece_key(BLACK, KING, "h8"));
}

// After a move, the incremental key differs from the key before by exactly the listed piece keys,
// side_key and the keys of the changed castling and en passant fields, and equals the full key
// of the new position.
TEST(Zobrist, IncrementalUpdateOfEveryMoveKind) {
    ensure_keys();
    // One piece key that the move toggles, either because the piece leaves the square or because
    // it arrives there.
    struct PieceKey {
        Colour colour;
        uint8_t piece;
        const char* square;
    };
    // A kind of 0 stands for moves that need no special handling here, including double pushes and
    // a plain capture such as h1h8.
    struct Case {
        const char* what;
        const char* fen;
        const char* move;
        uint32_t kind;
        std::vector<PieceKey> pieces;
        uint64_t fields;  // castling and en passant keys XORed besides side_key
    };
    const char* const castle_w = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
    const char* const castle_b = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -";
    // The en passant square is set although no black pawn could capture on e3: the possibility
    // follows every double push in these cases, and the key includes it.
    const char* const after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
    // Each list names every square whose contents change. A capture has three entries: h1h8
    // toggles the white rook on h1 and h8 and the black rook on h8, and costs both sides their
    // king side right. In an en passant capture the pawn taken is not on the target square, so
    // d5c6 removes the pawn on c5. A promotion takes the pawn's key out at g7 and puts the new
    // piece's key in at g8.
    const std::vector<Case> cases = {
        {"white double push", start_fen, "e2e4", 0, {{WHITE, PAWN, "e2"}, {WHITE, PAWN, "e4"}}, en_passant_part(4, 2)},
        {"black double push replaces the possibility", after_e4, "e7e5", 0,
         {{BLACK, PAWN, "e7"}, {BLACK, PAWN, "e5"}}, en_passant_part(4, 2) ^ en_passant_part(4, 5)},
        {"knight move removes it", after_e4, "g8f6", 0, {{BLACK, KNIGHT, "g8"}, {BLACK, KNIGHT, "f6"}},
         en_passant_part(4, 2)},
        {"white castles king side", castle_w, "e1g1", kind_castling_king_side,
         {{WHITE, KING, "e1"}, {WHITE, KING, "g1"}, {WHITE, ROOK, "h1"}, {WHITE, ROOK, "f1"}},
         castling_key[WHITE][king_side] ^ castling_key[WHITE][queen_side]},
        {"white castles queen side", castle_w, "e1c1", kind_castling_queen_side,
         {{WHITE, KING, "e1"}, {WHITE, KING, "c1"}, {WHITE, ROOK, "a1"}, {WHITE, ROOK, "d1"}},
         castling_key[WHITE][king_side] ^ castling_key[WHITE][queen_side]},
        {"black castles king side", castle_b, "e8g8", kind_castling_king_side,
         {{BLACK, KING, "e8"}, {BLACK, KING, "g8"}, {BLACK, ROOK, "h8"}, {BLACK, ROOK, "f8"}},
         castling_key[BLACK][king_side] ^ castling_key[BLACK][queen_side]},
        {"black castles queen side", castle_b, "e8c8", kind_castling_queen_side,
         {{BLACK, KING, "e8"}, {BLACK, KING, "c8"}, {BLACK, ROOK, "a8"}, {BLACK, ROOK, "d8"}},
         castling_key[BLACK][king_side] ^ castling_key[BLACK][queen_side]},
        {"white king step clears both rights", castle_w, "e1f1", 0, {{WHITE, KING, "e1"}, {WHITE, KING, "f1"}},
         castling_key[WHITE][king_side] ^ castling_key[WHITE][queen_side]},
        {"white rook a1 clears the queen side", castle_w, "a1b1", 0, {{WHITE, ROOK, "a1"}, {WHITE, ROOK, "b1"}},
         castling_key[WHITE][queen_side]},
        {"black rook h8 clears the king side", castle_b, "h8g8", 0, {{BLACK, ROOK, "h8"}, {BLACK, ROOK, "g8"}},
         castling_key[BLACK][king_side]},
        {"rook takes rook on h8", castle_w, "h1h8", 0,
         {{WHITE, ROOK, "h1"}, {WHITE, ROOK, "h8"}, {BLACK, ROOK, "h8"}}, castling_key[WHITE][king_side] ^ castling_key[BLACK][king_side]},
        {"a rook move without rights changes nothing else", "4k3/8/8/8/8/8/8/R3K3 w - -", "a1a5", 0,
         {{WHITE, ROOK, "a1"}, {WHITE, ROOK, "a5"}}, 0},
        {"white en passant", "4k3/8/8/2pP4/8/8/8/4K3 w - c6", "d5c6", kind_en_passant,
         {{WHITE, PAWN, "d5"}, {WHITE, PAWN, "c6"}, {BLACK, PAWN, "c5"}}, en_passant_part(2, 5)},
        {"black en passant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3", "d4e3", kind_en_passant,
         {{BLACK, PAWN, "d4"}, {BLACK, PAWN, "e3"}, {WHITE, PAWN, "e4"}}, en_passant_part(4, 2)},
        {"promotion to a rook", "k7/6P1/8/8/8/8/8/K7 w - -", "g7g8", kind_promotion_rook,
         {{WHITE, PAWN, "g7"}, {WHITE, ROOK, "g8"}}, 0},
        {"capture with promotion clears the right of the rook taken", "r3k2r/6P1/8/8/8/8/8/4K3 w kq -", "g7h8",
         kind_capture_promotion_knight, {{WHITE, PAWN, "g7"}, {WHITE, KNIGHT, "h8"}, {BLACK, ROOK, "h8"}},
         castling_key[BLACK][king_side]},
        {"black capture with promotion", "4k3/8/8/8/8/8/1p6/R3K3 b Q -", "b2a1", kind_capture_promotion_queen,
         {{BLACK, PAWN, "b2"}, {BLACK, QUEEN, "a1"}, {WHITE, ROOK, "a1"}}, castling_key[WHITE][queen_side]},
    };
    for (const Case& c : cases) {
        Board board = board_from_fen(c.fen);
        // Saved now because update_key_for changes board.key in place.
        const uint64_t before = board.key;
        // Read before the move is made, so that it names the side that moved and not the side that
        // is next.
        const Colour mover = board.side_to_move;
        MovePlayer player;
        // An assertion and not an expectation: without a made move the key update below would have
        // nothing valid to work on.
        ASSERT_TRUE(player.make(board, c.move, c.kind)) << c.what;
        update_key_for(mover, board, player.move(), player.undo);

        // For e2e4 this becomes side_key ^ en_passant_part(4, 2) ^ the white pawn's keys on e2 and
        // e4.
        uint64_t expected = side_key ^ c.fields;
        for (const PieceKey& p : c.pieces) expected ^= piece_key(p.colour, p.piece, p.square);
        EXPECT_EQ(board.key ^ before, expected) << c.what;

        // Recomputed on a copy, so that the updated key stays available for the comparison. This
        // second check does not depend on the hand-written lists above.
        Board full = board;
        compute_hash_key(zobrist, full);
        EXPECT_EQ(board.key, full.key) << c.what;
    }
}

// A short game, key kept up to date move by move and compared with the full key each time:
// double pushes on both sides, an en passant capture, castling on both sides.
TEST(Zobrist, IncrementalKeyFollowsAGame) {
    ensure_keys();
    // One board carries through the whole game, so each update starts from the key that the
    // previous one left. A wrong update normally keeps the later keys wrong too, and the first
    // failure names the move to look at.
    Board board = board_from_fen(start_fen);
    const char* const moves[] = {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6", "e7e6", "g1f3", "f8e7",
                                 "f1c4", "e8g8", "e1g1", "b8c6", "d2d4", "a7a5"};
    for (const char* name : moves) {
        MovePlayer player;
        const Colour mover = board.side_to_move;
        ASSERT_TRUE(player.make(board, name)) << name;
        update_key_for(mover, board, player.move(), player.undo);
        // The full key goes into a copy; written to board itself, it would hide an error from the
        // following moves.
        Board full = board;
        compute_hash_key(zobrist, full);
        EXPECT_EQ(board.key, full.key) << "after " << name;
    }
    EXPECT_EQ(board.en_passant_possible, 1);  // a7-a5 was the last move
    // File 0 and rank 5 are a6, the square the pawn passed over, not a5 where it stands.
    EXPECT_EQ(board.en_passant_file, 0);
    EXPECT_EQ(board.en_passant_rank, 5);
}

TEST(GameKeys, ResetAndSet) {
    // After a reset each entry holds its own index, which lets the checks below tell untouched
    // entries from written ones.
    reset_game_keys(game_history);
    for (int i = 0; i < game_key_capacity; ++i) ASSERT_EQ(game_history.game_keys[i], static_cast<uint64_t>(i)) << i;

    // The last argument is both the index written and the new count. The count is therefore the
    // index of the latest key and not the number of keys: writing at 0 leaves it at 0.
    set_game_key(game_history, 0xDEADBEEFCAFEF00DULL, 0);
    EXPECT_EQ(game_history.game_keys[0], 0xDEADBEEFCAFEF00DULL);
    EXPECT_EQ(game_history.game_key_count, 0);
    // Jumping from 0 to 3 is allowed and fills nothing in between.
    set_game_key(game_history, 0x1234ULL, 3);
    EXPECT_EQ(game_history.game_keys[3], 0x1234ULL);
    EXPECT_EQ(game_history.game_key_count, 3);
    EXPECT_EQ(game_history.game_keys[1], 1ULL);  // untouched entries keep their index
    // Index 999 has to exist, so game_key_capacity cannot be below 1000.
    set_game_key(game_history, 0x77ULL, 999);
    EXPECT_EQ(game_history.game_keys[999], 0x77ULL);
    EXPECT_EQ(game_history.game_key_count, 999);
}

TEST(GameKeys, StartPositionCommandWithoutMoves) {
    ensure_keys();
    Board board;
    clear_board(board);
    // The command writes to the global history, not just to the board. When ResetAndSet has run
    // before in the same process, its keys at 3 and 999 must be gone, so the loop below also shows
    // that the command resets the history before it stores the start position at index 0.
    position_command(board, "position startpos");
    EXPECT_EQ(game_history.game_key_count, 0);
    EXPECT_EQ(game_history.game_keys[0], start_position_key());
    for (int i = 1; i < game_key_capacity; ++i) ASSERT_EQ(game_history.game_keys[i], static_cast<uint64_t>(i)) << i;
}
