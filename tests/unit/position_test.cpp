// The position command: FEN fields, listed moves, the game key history and malformed text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hash/game_history.h"
#include "test_support.h"
#include "uci/position.h"

namespace {

const char* const start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// What one refused move prints. The tests compare the whole captured output with it, so a second
// warning or any other printed text fails them too.
const char* const warning = "WARNING ! moves error\n";

// Expected keys come from a board set up directly from FEN, so a key reached by playing moves is
// checked against the same position built another way.
uint64_t key_of(const std::string& fen) { return board_from_fen(fen).key; }

// Squares count from a1 as rank * 8 + file, both from 0. For example e4 is 3 * 8 + 4 = 28, and the
// two lowest bytes are the first and second ranks.
Bitboard bit(const char* square) { return Bitboard{1} << sq(square); }

// Runs a position command on a fresh board and returns what it printed.
std::string run_position(Board& board, const std::string& line) {
    // Only the board is renewed below. The global game_history keeps what the last command left in
    // it, so the command itself has to reset the count and key 0.
    ensure_keys();
    board = Board{};
    testing::internal::CaptureStdout();
    position_command(board, line.c_str());
    // Ends the capture begun above. GoogleTest allows one stdout capture at a time, so the two
    // calls must stay paired.
    return testing::internal::GetCapturedStdout();
}

void expect_start_position(const Board& b) {
    EXPECT_EQ(b.occupancy[WHITE], 0x000000000000FFFFULL);
    EXPECT_EQ(b.occupancy[BLACK], 0xFFFF000000000000ULL);
    EXPECT_EQ(b.pieces[WHITE][PAWN], 0x000000000000FF00ULL);
    EXPECT_EQ(b.pieces[BLACK][KING], bit("e8"));
    EXPECT_EQ(b.side_to_move, WHITE);
    // The four flags are added as integers, so with flags of 0 or 1 a sum of 4 means that both
    // sides hold both rights.
    EXPECT_EQ(b.castling[WHITE][king_side] + b.castling[WHITE][queen_side] + b.castling[BLACK][king_side] + b.castling[BLACK][queen_side], 4);
    EXPECT_EQ(b.en_passant_possible, 0);
}

// Repeats the four knight moves that lead back to the start position.
std::string knight_shuffle(int moves) {
    // Both knights go out and come back, so the position after n moves depends only on n % 4. The
    // tests on long lists work out their expected keys and squares from this.
    static const char* const cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string text;
    // Each move brings its own leading blank, so the caller's text must end in "moves" without
    // one.
    for (int i = 0; i < moves; ++i) text += std::string(" ") + cycle[i % 4];
    return text;
}

}  // namespace

// Pins the layout of the history: key 0 belongs to the position before the listed moves, key n to
// the one after the nth move, and game_key_count is the index of the last key, not the number of
// keys.
TEST(PositionCommand, TwoPawnMovesSetFieldsAndKeys) {
    Board b;
    EXPECT_EQ(run_position(b, "position startpos moves e2e4 e7e5"), "");
    EXPECT_EQ(b.pieces[WHITE][PAWN], (0x000000000000FF00ULL & ~bit("e2")) | bit("e4"));
    EXPECT_EQ(b.pieces[BLACK][PAWN], (0x00FF000000000000ULL & ~bit("e7")) | bit("e5"));
    EXPECT_EQ(b.side_to_move, WHITE);
    // The flag is expected even though no white pawn stands on d5 or f5 to make the capture. File
    // 4 and rank 5, counted from 0, name e6, the square the pawn passed over, not e5 where it
    // stands.
    EXPECT_EQ(b.en_passant_possible, 1);
    EXPECT_EQ(b.en_passant_file, 4);
    EXPECT_EQ(b.en_passant_rank, 5);
    EXPECT_EQ(game_history.game_key_count, 2);
    EXPECT_EQ(game_history.game_keys[0], key_of(start_fen));
    EXPECT_EQ(game_history.game_keys[1], key_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    EXPECT_EQ(game_history.game_keys[2], key_of("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"));
    EXPECT_EQ(b.key, game_history.game_keys[2]);
}

// Anything that gives no FEN text falls back to the start position. The first command plays two
// moves so that a leftover count or key would show up after the second one.
TEST(PositionCommand, LinesWithoutFenGiveTheStartPosition) {
    for (const char* line : {"position startpos", "position xyz", "position fen", "position startpos moves "}) {
        SCOPED_TRACE(line);
        Board b;
        run_position(b, "position startpos moves e2e4 e7e5");  // leaves a count of 2 behind
        EXPECT_EQ(run_position(b, line), "");
        expect_start_position(b);
        EXPECT_EQ(game_history.game_key_count, 0);
        EXPECT_EQ(game_history.game_keys[0], key_of(start_fen));
    }
}

TEST(PositionCommand, BlackToMoveFenWithEnPassantSquare) {
    Board b;
    run_position(b, "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(b.side_to_move, BLACK);
    EXPECT_EQ(b.en_passant_possible, 1);
    EXPECT_EQ(b.en_passant_file, 4);
    // Ranks count from 0, so the 3 of e3 is stored as 2.
    EXPECT_EQ(b.en_passant_rank, 2);
    EXPECT_EQ(b.castling[WHITE][king_side] + b.castling[WHITE][queen_side] + b.castling[BLACK][king_side] + b.castling[BLACK][queen_side], 4);
    EXPECT_EQ(b.pieces[WHITE][PAWN], (0x000000000000FF00ULL & ~bit("e2")) | bit("e4"));
    EXPECT_EQ(game_history.game_key_count, 0);
}

TEST(PositionCommand, PromotionLetters) {
    struct Case {
        const char* move;
        uint8_t piece;  // on e8 afterwards; NONE: rejected
    };
    // No letter means a queen, and only the lower-case letters q, r, b and n choose a piece. A
    // capital or unknown letter refuses the whole move instead of falling back to a queen.
    const Case cases[] = {{"e7e8", QUEEN}, {"e7e8q", QUEEN}, {"e7e8r", ROOK},  {"e7e8b", BISHOP},
                          {"e7e8n", KNIGHT}, {"e7e8Q", NONE}, {"e7e8N", NONE}, {"e7e8x", NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Board b;
        const std::string out =
            run_position(b, std::string("position fen 8/4P3/8/8/8/8/k7/4K3 w - - 0 1 moves ") + c.move);
        if (c.piece == NONE) {
            EXPECT_EQ(out, warning);
            EXPECT_EQ(b.pieces[WHITE][PAWN], bit("e7"));
            EXPECT_EQ(b.side_to_move, WHITE);
            // A refused move still takes a history slot, which repeats the key of the unchanged
            // position. That is why the count below is 1 in both branches.
            EXPECT_EQ(game_history.game_keys[1], game_history.game_keys[0]);
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(b.pieces[WHITE][PAWN], 0u);
            EXPECT_EQ(b.pieces[WHITE][c.piece], bit("e8"));
            // The board holds each piece twice, in the bitboards and in the type_on table by
            // square, and a promotion has to change both.
            EXPECT_EQ(b.type_on[WHITE][sq("e8")], c.piece);
            EXPECT_EQ(b.side_to_move, BLACK);
        }
        EXPECT_EQ(game_history.game_key_count, 1);
    }
}

TEST(PositionCommand, CapturingPromotionToRook) {
    Board b;
    EXPECT_EQ(run_position(b, "position fen 3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1 moves e7d8r"), "");
    EXPECT_EQ(b.pieces[WHITE][ROOK], bit("d8"));
    EXPECT_EQ(b.pieces[BLACK][ROOK], 0u);
    // Only the king on a2 is left, so the captured rook must have gone from the occupancy as well
    // as from its own piece set.
    EXPECT_EQ(b.occupancy[BLACK], bit("a2"));
}

// Castling is given as the king's two-square move, and the rook has to follow: h1 to f1 or a8 to
// d8, for example. The two lines together cover both wings for both colours.
TEST(PositionCommand, CastlingWrittenAsKingMove) {
    struct Case {
        const char* line;
        const char* white_king;
        Bitboard white_rooks;
        const char* black_king;
        Bitboard black_rooks;
    };
    const Bitboard a1 = bit("a1"), h1 = bit("h1"), a8 = bit("a8"), h8 = bit("h8");
    const Case cases[] = {
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8", "g1", a1 | bit("f1"), "c8",
         bit("d8") | h8},
        {"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1c1 e8g8", "c1", bit("d1") | h1, "g8",
         a8 | bit("f8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Board b;
        EXPECT_EQ(run_position(b, c.line), "");
        EXPECT_EQ(b.pieces[WHITE][KING], bit(c.white_king));
        EXPECT_EQ(b.pieces[WHITE][ROOK], c.white_rooks);
        EXPECT_EQ(b.pieces[BLACK][KING], bit(c.black_king));
        EXPECT_EQ(b.pieces[BLACK][ROOK], c.black_rooks);
        // Each side castled on one wing only, yet its right on the other wing must go too, because
        // the king has moved.
        EXPECT_EQ(b.castling[WHITE][king_side] + b.castling[WHITE][queen_side] + b.castling[BLACK][king_side] + b.castling[BLACK][queen_side], 0);
        EXPECT_EQ(b.side_to_move, WHITE);
        EXPECT_EQ(game_history.game_key_count, 2);
    }
    // Without the queen-side right there is no move from e1 to c1.
    Board b;
    // King and rook stand on their squares with nothing between them, so the missing Q alone makes
    // this move fail.
    EXPECT_EQ(run_position(b, "position fen r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1 moves e1c1"), warning);
    EXPECT_EQ(b.pieces[WHITE][KING], bit("e1"));
}

TEST(PositionCommand, BlanksBetweenAndAfterMoves) {
    Board b;
    EXPECT_EQ(run_position(b, "position startpos moves e2e4   e7e5    g1f3"), "");
    EXPECT_EQ(game_history.game_key_count, 3);
    EXPECT_EQ(b.pieces[WHITE][KNIGHT], bit("b1") | bit("f3"));
    EXPECT_EQ(game_history.game_keys[3], key_of("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"));

    // The blank after the last move must not be read as one more, empty move. That would print a
    // warning and raise the count to 3.
    EXPECT_EQ(run_position(b, "position startpos moves g1f3 b8c6 "), "");
    EXPECT_EQ(game_history.game_key_count, 2);
    EXPECT_EQ(b.pieces[BLACK][KNIGHT], bit("c6") | bit("g8"));
}

// The second e2e4 is refused and the turn does not pass, so e7e5 is still played by Black. The
// keys run: start, after e2e4, the same again, after e7e5.
TEST(PositionCommand, RejectedMoveInTheMiddleStillCounts) {
    Board b;
    const std::string out = run_position(b, "position startpos moves e2e4 e2e4 e7e5");
    EXPECT_EQ(out, warning);
    EXPECT_EQ(game_history.game_key_count, 3);
    EXPECT_EQ(game_history.game_keys[1], game_history.game_keys[2]);
    EXPECT_EQ(game_history.game_keys[2], key_of("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    EXPECT_EQ(game_history.game_keys[3], key_of("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"));
    EXPECT_EQ(b.pieces[BLACK][PAWN], (0x00FF000000000000ULL & ~bit("e7")) | bit("e5"));
}

TEST(PositionCommand, SquaresOutsideTheBoardAreRejected) {
    // i3 and i4 would alias h2 and h3 if the -1 of a bad file were added in; i3h4 would then be
    // h2h4 and h2i4 would be h2h3.
    for (const char* token : {"i3h4", "h2i4", "e0e4", "e9e4", "E2E4", "e2e?", "a1a1", "\xe5" "2e4"}) {
        // The last token starts with 'e' with its top bit set, a negative value where char is
        // signed. Its literal is split because the hex escape would otherwise swallow the digits
        // after it. The token a1a1 has valid squares but is no move.
        SCOPED_TRACE(token);
        Board b;
        const std::string out = run_position(b, std::string("position startpos moves ") + token + " e2e4");
        EXPECT_EQ(out, warning);
        EXPECT_EQ(game_history.game_key_count, 2);
        // The bad token fills slot 1 with the start key, and e2e4 after it is still White's move
        // and is played. Reading therefore goes on at the next token after a refusal.
        EXPECT_EQ(game_history.game_keys[1], game_history.game_keys[0]);
        EXPECT_EQ(b.pieces[WHITE][PAWN], (0x000000000000FF00ULL & ~bit("e2")) | bit("e4"));
        EXPECT_EQ(b.side_to_move, BLACK);
    }
}

// The text ends after three, two or one characters of the second move. Such a stump is handled
// like any refused move: one warning, one more count and a repeated key, with Black still to move.
TEST(PositionCommand, ShortMoveAtTheEndIsRejected) {
    for (const char* line : {"position startpos moves e2e4 e7e", "position startpos moves e2e4 e7",
                             "position startpos moves e2e4 e"}) {
        SCOPED_TRACE(line);
        Board b;
        EXPECT_EQ(run_position(b, line), warning);
        EXPECT_EQ(game_history.game_key_count, 2);
        EXPECT_EQ(game_history.game_keys[2], game_history.game_keys[1]);
        EXPECT_EQ(b.side_to_move, BLACK);
        EXPECT_EQ(b.pieces[BLACK][PAWN], 0x00FF000000000000ULL);
    }
}

// A lower-case piece letter after a move that does not promote is dropped and the move is played.
// A capital there still refuses the move, as it does for a real promotion.
TEST(PositionCommand, PromotionLetterOnOrdinaryMoveIsIgnored) {
    struct Case {
        const char* move;
        uint8_t piece;
        const char* to;
    };
    for (const Case& c : {Case{"e2e4n", PAWN, "e4"}, Case{"e2e4r", PAWN, "e4"}, Case{"g1f3b", KNIGHT, "f3"},
                          Case{"b1c3q", KNIGHT, "c3"}}) {
        SCOPED_TRACE(c.move);
        Board b;
        EXPECT_EQ(run_position(b, std::string("position startpos moves ") + c.move), "");
        EXPECT_EQ(b.type_on[WHITE][sq(c.to)], c.piece);
        EXPECT_EQ(b.side_to_move, BLACK);
    }
    Board b;
    EXPECT_EQ(run_position(b, "position startpos moves e2e4Q"), warning);
    EXPECT_EQ(b.side_to_move, WHITE);
}

TEST(PositionCommand, LongMoveLists) {
    Board b;
    // Past 255 moves the count goes on.
    EXPECT_EQ(run_position(b, "position startpos moves" + knight_shuffle(300)), "");
    // A count kept in 8 bits would show 300 - 256 = 44 here.
    EXPECT_EQ(game_history.game_key_count, 300);
    // 256 % 4 is 0 and 257 % 4 is 1, so these slots repeat keys 0 and 1. The check that keys 0 and
    // 1 differ keeps the comparison from passing on a history of identical keys.
    EXPECT_EQ(game_history.game_keys[256], game_history.game_keys[0]);
    EXPECT_EQ(game_history.game_keys[257], game_history.game_keys[1]);
    EXPECT_NE(game_history.game_keys[1], game_history.game_keys[0]);
    EXPECT_EQ(b.side_to_move, WHITE);

    // The history holds 1000 keys: the count stops at 999, the board still plays every move.
    EXPECT_EQ(run_position(b, "position startpos moves" + knight_shuffle(1202)), "");
    EXPECT_EQ(game_history.game_key_count, 999);
    // 999 % 4 is 3, so the last slot still holds the key after move 999. Had later moves
    // overwritten it, it would hold the key after move 1202, and 1202 % 4 is 2.
    EXPECT_EQ(game_history.game_keys[999], game_history.game_keys[3]);
    EXPECT_EQ(game_history.game_keys[996], game_history.game_keys[0]);
    // The two moves left over from 1202 are g1f3 and g8f6, which shows that the board went on past
    // the full history.
    EXPECT_EQ(b.pieces[WHITE][KNIGHT], bit("b1") | bit("f3"));
    EXPECT_EQ(b.pieces[BLACK][KNIGHT], bit("b8") | bit("f6"));
}

TEST(PositionCommand, NoMovesOnAnEmptyBoard) {
    Board b;
    // With no piece to move, both moves are refused, each with its own warning and its own count.
    EXPECT_EQ(run_position(b, "position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves e2e4 a1a2"),
              std::string(warning) + warning);
    EXPECT_EQ(b.occupied, 0u);
    EXPECT_EQ(game_history.game_key_count, 2);
}

namespace {

// A board between guard bytes, to see that the reader writes nothing outside it.
struct GuardedBoard {
    // Members lie in memory in the order they are declared, so a write just before or just past
    // the board lands in one of these arrays.
    unsigned char before[128];
    Board board;
    unsigned char after[128];
};

constexpr unsigned char guard_byte = 0xA5;

void read_guarded(GuardedBoard& g, const std::string& text) {
    // The fill covers the board too, so it has to come before the board is reset.
    std::memset(&g, guard_byte, sizeof g);
    g.board = Board{};
    read_fen_after_word(g.board, text.c_str());
}

bool guards_intact(const GuardedBoard& g) {
    for (unsigned char c : g.before)
        if (c != guard_byte) return false;
    for (unsigned char c : g.after)
        if (c != guard_byte) return false;
    return true;
}

// Counts the squares with a nonzero entry. Compared with the number of occupancy bits, it shows a
// piece written to the table alone.
int placed_squares(const uint8_t* names) {
    int n = 0;
    for (int s = 0; s < 64; ++s) n += names[s] != 0;
    return n;
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace

TEST(ReadFen, PiecesBeyondTheBoardAreNotPlaced) {
    struct Case {
        std::string text;
        Bitboard white;  // occupancy[WHITE] afterwards
        Bitboard black;
    };
    const Bitboard e1 = bit("e1"), e8 = bit("e8");
    // In "4K2NN" the first N is on file 7, which is h1, and the second on file 8, which is
    // dropped. In the wide rank the K comes to file 1 + 40 * 8 = 321. Rank index 39 gives (7 - 39)
    // * 8 = -256, which is 0 in 8 bits.
    const Case cases[] = {
        // a ninth rank
        {"fen 4k3/8/8/8/8/8/8/4K3/QQQQQQQQ w - - 0 1", e1, e8},
        // a ninth file in the last rank and in the second (which would alias a8)
        {"fen 4k3/8N/8/8/8/8/8/4K2NN w - - 0 1", e1 | bit("h1"), e8},
        {"fen 4k3/8/8/8/8/8/8/4K3R w - - 0 1", e1, e8},
        // one very wide rank
        {"fen k" + repeated("8", 40) + "K/8/8/8/8/8/8/8 w - - 0 1", 0, bit("a8")},
        // 40 ranks: 8-bit square numbers of rank index 39 would land on the first rank again
        {"fen 4k3/8/8/8/8/8/8/4K3" + repeated("/qqqqqqqq", 32) + " w - - 0 1", e1, e8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        GuardedBoard g;
        read_guarded(g, c.text);
        EXPECT_TRUE(guards_intact(g));
        EXPECT_EQ(g.board.occupancy[WHITE], c.white);
        EXPECT_EQ(g.board.occupancy[BLACK], c.black);
        EXPECT_EQ(g.board.occupied, c.white | c.black);
        EXPECT_EQ(placed_squares(g.board.type_on[WHITE]), __builtin_popcountll(c.white));
        EXPECT_EQ(placed_squares(g.board.type_on[BLACK]), __builtin_popcountll(c.black));
        EXPECT_EQ(g.board.side_to_move, WHITE);
    }
}

TEST(ReadFen, FieldsFarIntoALongTextAreRead) {
    GuardedBoard g;
    // Side character beyond the 300th byte (the pieces allow every right and e3).
    read_guarded(g, "fen r3k2r/8/8/8/4P3/8/8/R3K2R" + repeated("/qqqqqqqq", 32) + " b Qk e3 0 1");
    EXPECT_TRUE(guards_intact(g));
    EXPECT_EQ(g.board.side_to_move, BLACK);
    // Only Q and k were given, so these two flags add up to 2 and the other two to 0.
    EXPECT_EQ(g.board.castling[WHITE][queen_side] + g.board.castling[BLACK][king_side], 2);
    EXPECT_EQ(g.board.castling[WHITE][king_side] + g.board.castling[BLACK][queen_side], 0);
    EXPECT_EQ(g.board.en_passant_possible, 1);
    EXPECT_EQ(g.board.en_passant_file, 4);
    EXPECT_EQ(g.board.en_passant_rank, 2);

    // A castling field of 250 characters.
    read_guarded(g, "fen r3k2r/8/8/3p4/8/8/8/R3K2R w " + repeated("-", 250) + "k d6 0 1");
    EXPECT_TRUE(guards_intact(g));
    EXPECT_EQ(g.board.side_to_move, WHITE);
    EXPECT_EQ(g.board.castling[BLACK][king_side], 1);
    EXPECT_EQ(g.board.castling[WHITE][king_side] + g.board.castling[WHITE][queen_side] + g.board.castling[BLACK][queen_side], 0);
    EXPECT_EQ(g.board.en_passant_file, 3);
    EXPECT_EQ(g.board.en_passant_rank, 5);
}

TEST(ReadFen, MissingFields) {
    struct Case {
        const char* text;
        Colour colour_before;
        Colour colour_after;
        int castling_rights;
        uint8_t en_passant;
    };
    // A side field that is missing or is neither w nor b keeps the colour set before. Castling
    // rights and en passant are not kept: without their fields they end up cleared. The x in the
    // last row does not stop the castling field from being read.
    const Case cases[] = {
        {"fen r3k2r/8/8/8/8/8/8/R3K2R", WHITE, WHITE, 0, 0},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R", BLACK, BLACK, 0, 0},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R ", WHITE, WHITE, 0, 0},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R b", WHITE, BLACK, 0, 0},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq", BLACK, WHITE, 4, 0},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq ", BLACK, WHITE, 4, 0},
        {"fen r3k2r/8/8/8/8/8/8/R3K2R x KQkq -", BLACK, BLACK, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GuardedBoard g;
        // The steps of read_guarded are written out here because the old field values must be set
        // after the board is reset and before the text is read.
        std::memset(&g, guard_byte, sizeof g);
        g.board = Board{};
        // Fields of an earlier position that the reader must overwrite or keep.
        g.board.side_to_move = c.colour_before;
        std::memset(g.board.castling, 1, sizeof g.board.castling);
        g.board.en_passant_possible = 1;
        g.board.en_passant_file = 3;
        g.board.en_passant_rank = 5;
        read_fen_after_word(g.board, c.text);
        EXPECT_TRUE(guards_intact(g));
        EXPECT_EQ(g.board.occupied, bit("a1") | bit("e1") | bit("h1") | bit("a8") | bit("e8") | bit("h8"));
        EXPECT_EQ(g.board.side_to_move, c.colour_after);
        EXPECT_EQ(g.board.castling[WHITE][king_side] + g.board.castling[WHITE][queen_side] + g.board.castling[BLACK][king_side] + g.board.castling[BLACK][queen_side], c.castling_rights);
        EXPECT_EQ(g.board.en_passant_possible, c.en_passant);
    }
}

// A square outside the board, or a file without a rank, is dropped as if the field were "-"
// (the pawns would allow d6 and e6).
TEST(ReadFen, BadEnPassantSquareIsDropped) {
    for (const char* text : {"fen 4k3/8/8/3pp3/3P4/8/8/4K3 w - z9 0 1", "fen 4k3/8/8/3pp3/3P4/8/8/4K3 w - e",
                             "fen 4k3/8/8/3pp3/3P4/8/8/4K3 w - i6 0 1", "fen 4k3/8/8/3pp3/3P4/8/8/4K3 w - e0 0 1"}) {
        SCOPED_TRACE(text);
        GuardedBoard g;
        read_guarded(g, text);
        EXPECT_TRUE(guards_intact(g));
        EXPECT_EQ(g.board.en_passant_possible, 0);
        // File and rank go back to 0 along with the flag. A lone "e" must not leave file 4 behind
        // without a rank.
        EXPECT_EQ(g.board.en_passant_file, 0);
        EXPECT_EQ(g.board.en_passant_rank, 0);
    }
}

TEST(ReadFen, EmptyTextAndLeadingBlanks) {
    GuardedBoard g;
    // The reader itself leaves the board empty when no pieces follow the word. The start position
    // for a bare "position fen" therefore does not come from here.
    read_guarded(g, "fen ");
    EXPECT_TRUE(guards_intact(g));
    EXPECT_EQ(g.board.occupied, 0u);
    read_guarded(g, "");
    EXPECT_TRUE(guards_intact(g));
    EXPECT_EQ(g.board.occupied, 0u);
    // A leading blank means there is no first word to skip.
    read_guarded(g, "   4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(g.board.occupied, bit("e1") | bit("e8"));
    EXPECT_EQ(g.board.side_to_move, BLACK);
}

TEST(MoveText, FileAndRankCharacters) {
    const std::string files = "abcdefgh", ranks = "12345678";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(file_from_letter(files[i]), i);
        EXPECT_EQ(rank_from_digit(ranks[i]), i);
    }
    // The backquote and 'i' are the characters just outside 'a' to 'h', and '\xff' is negative
    // where char is signed. Failures print the character as a number, since some of these cannot
    // be displayed.
    for (char c : {'i', 'A', 'H', '`', '0', '9', ' ', '\0', '\xff'}) {
        EXPECT_EQ(file_from_letter(c), -1) << static_cast<int>(c);
    }
    // '0' and '9' lie just outside the valid digits, and '\xb1' is '1' with its top bit set, so a
    // reader that masks off that bit would wrongly accept it.
    for (char c : {'0', '9', 'a', ' ', '\0', '\xb1'}) {
        EXPECT_EQ(rank_from_digit(c), -1) << static_cast<int>(c);
    }
}
