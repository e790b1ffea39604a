#include "zelvan/position.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/colour.h"
#include "board/fen.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "board/rules.h"
#include "hash/game_history.h"
#include "hash/zobrist.h"
#include "io/output.h"
#include "zelvan/reports.h"
#include "zelvan/words.h"

namespace {

// The game's keys of a position command being read, put in place once it has all been read.
GameHistory next_keys;

const char start_fen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// What is wrong with the FEN fields from p up to end, or nullptr when they make a position the
// engine can search: eight ranks of eight squares, one king a side, at most sixteen pieces a side,
// no pawn on the first or last rank, w or b to move, castling letters or -, an en passant square
// on the third or sixth rank or -, and the side not to move not in check. The castling letters
// are KQkq, and in Chess960 also the rooks' files (A-H, a-h).
const char* fen_fault(const char* p, const char* end, bool chess960) {
    const char* field[4] = {};
    const char* field_end[4] = {};
    int fields = 0;
    for (const char* q = skip_blanks(p); q < end && fields < 4; q = skip_blanks(q)) {
        field[fields] = q;
        q = token_end(q);
        if (q > end) q = end;
        field_end[fields++] = q;
    }
    if (fields < 2) return "bad fen: it needs at least the placement and the side to move";
    int rank = 0, file = 0, kings[2] = {0, 0}, pieces[2] = {0, 0};
    for (const char* q = field[0]; q < field_end[0]; ++q) {
        const char c = *q;
        if (c == '/') {
            if (file != 8) return "bad fen: a rank does not hold eight squares";
            ++rank;
            file = 0;
            if (rank > 7) return "bad fen: more than eight ranks";
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (c != '\0' && std::strchr("PNBRQKpnbrqk", c)) {
            const int colour = (c >= 'A' && c <= 'Z') ? WHITE : BLACK;
            if (c == 'K' || c == 'k') ++kings[colour];
            if ((c == 'P' || c == 'p') && (rank == 0 || rank == 7)) return "bad fen: a pawn on the first or last rank";
            ++pieces[colour];
            ++file;
        } else {
            return "bad fen: a character that is not a piece, a digit or /";
        }
        if (file > 8) return "bad fen: a rank does not hold eight squares";
    }
    if (rank != 7 || file != 8) return "bad fen: the placement does not hold eight ranks of eight squares";
    if (kings[WHITE] != 1 || kings[BLACK] != 1) return "bad fen: each side needs exactly one king";
    if (pieces[WHITE] > 16 || pieces[BLACK] > 16) return "bad fen: more than sixteen pieces of one colour";
    if (!token_is(field[1], field_end[1], "w") && !token_is(field[1], field_end[1], "b"))
        return "bad fen: the side to move is neither w nor b";
    if (fields > 2 && !token_is(field[2], field_end[2], "-")) {
        for (const char* q = field[2]; q < field_end[2]; ++q) {
            if (chess960 && ((*q >= 'A' && *q <= 'H') || (*q >= 'a' && *q <= 'h'))) continue;
            if (!std::strchr("KQkq", *q))
                return chess960 ? "bad fen: castling rights other than K, Q, k, q, the files A-H, a-h or -"
                                : "bad fen: castling rights other than K, Q, k, q or -";
        }
    }
    if (fields > 3 && !token_is(field[3], field_end[3], "-")) {
        const std::ptrdiff_t n = field_end[3] - field[3];
        if (n != 2 || field[3][0] < 'a' || field[3][0] > 'h' || (field[3][1] != '3' && field[3][1] != '6'))
            return "bad fen: the en passant square is not - or a square on the third or sixth rank";
    }
    return nullptr;
}

// The board of a checked FEN: read_fen reads the fields (dropping castling rights and en passant
// squares that the pieces do not allow); false when the side not to move is in check.
bool board_of_fen(Board& board, const char* fen, const char* end, bool chess960) {
    clear_board(board);
    board.side_to_move = WHITE;
    if (chess960) {
        read_chess960_fen(board, fen, end);
    } else {
        // The rights' rooks stand in the corners: the board castles alike under both rules.
        read_fen(board, fen, end);
        for (const Colour colour : colours) {
            board.castling_rook[colour][queen_side] = static_cast<uint8_t>(colour == WHITE ? 0 : 56);
            board.castling_rook[colour][king_side] = static_cast<uint8_t>(colour == WHITE ? 7 : 63);
        }
    }
    const Colour waiting = opponent(board.side_to_move);
    return with_colour(waiting, [&](auto them) { return king_attacked<them()>(board) == 0; });
}

}  // namespace

namespace {

// The legal move of the text under the rules: its from- and to-square (a Chess960 castling's
// to-square is its rook's) and its promotion letter.
template <class Rules>
bool legal_move_under(Board& board, const char* text, std::size_t length, Move& move) {
    if (length != 4 && length != 5) return false;
    const int from_file = file_from_letter(text[0]), from_rank = rank_from_digit(text[1]);
    const int to_file = file_from_letter(text[2]), to_rank = rank_from_digit(text[3]);
    if (from_file < 0 || from_rank < 0 || to_file < 0 || to_rank < 0) return false;
    const uint32_t from = static_cast<uint32_t>(from_file + 8 * from_rank);
    const uint32_t to = static_cast<uint32_t>(to_file + 8 * to_rank);
    static const char letters[] = "xpnbrqk";
    MoveList list;
    generate_all_moves<Rules>(list, board);
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        if (move_from(m) != from || move_to(m) != to) continue;
        const uint32_t kind = move_kind(m);
        const bool promotion = kind >= kind_promotion_knight;
        if (promotion != (length == 5)) continue;
        if (promotion && letters[promotion_piece(kind)] != text[4]) continue;
        MoveUndo undo;
        const bool legal = with_colour(board.side_to_move, [&](auto us) {
            make_move<us(), Rules>(board, m, undo);
            const bool ok = king_attacked<us()>(board) == 0;
            unmake_move<us(), Rules>(board, m, undo);
            return ok;
        });
        if (!legal) return false;
        move = m;
        return true;
    }
    return false;
}

}  // namespace

bool legal_move_of_text(Board& board, const char* text, std::size_t length, Move& move, bool chess960) {
    if (!chess960) return legal_move_under<FiftyMoveRules>(board, text, length, move);
    return legal_move_under<Chess960Rules>(board, text, length, move);
}

namespace {

// The words of a line, one after another.
struct WordCursor {
    const char* next;
    const char* begin = nullptr;
    const char* end = nullptr;
    bool advance() {
        begin = skip_blanks(next);
        end = token_end(begin);
        next = end;
        return begin != end;
    }
    bool is(const char* word) const { return token_is(begin, end, word); }
};

// A move counter of the FEN: digits only, taken up to a bound no game reaches.
bool read_counter(const char* begin, const char* end, int& value) {
    int64_t v = 0;
    if (begin == end || *begin == '-' || *begin == '+' || !read_number(begin, end, v)) return false;
    value = static_cast<int>(v > 1000000 ? 1000000 : v);
    return true;
}

// Shredder-FEN in standard chess: the rooks' files H and A (h and a) name the rights K and Q (k
// and q), as GUIs that write Chess960's form for every game send them.
void shredder_to_standard_castling(char* fen) {
    char* field = std::strchr(fen, ' ');
    if (field) field = std::strchr(field + 1, ' ');
    if (!field) return;
    static const char from[] = "HAha", to[] = "KQkq";
    for (char* q = field + 1; *q != '\0' && *q != ' '; ++q)
        if (const char* found = std::strchr(from, *q)) *q = to[found - from];
}

// The counters after a move: the half-move clock starts again after a pawn move or a capture,
// the move number goes on after black's move.
void count_move(MoveCounters& counters, const Board& before, Move move) {
    const bool pawn = before.type_on[before.side_to_move][move_from(move)] == PAWN;
    const bool capture = before.occupancy[opponent(before.side_to_move)] & (Bitboard{1} << move_to(move));
    const bool en_passant = move_kind(move) == kind_en_passant;
    counters.halfmove_clock = pawn || capture || en_passant ? 0 : counters.halfmove_clock + 1;
    if (before.side_to_move == BLACK) ++counters.fullmove_number;
}

}  // namespace

void checked_position_command(Board& board, MoveCounters& counters, const char* line, bool chess960) {
    WordCursor words{line};
    words.advance();  // position
    char fen[256];
    std::size_t fen_length = 0;
    MoveCounters next_counters{0, 1};
    if (!words.advance()) {
        say("position needs startpos or fen: position unchanged");
        return;
    }
    if (words.is("startpos")) {
        fen_length = static_cast<std::size_t>(std::snprintf(fen, sizeof fen, "%s", start_fen));
        words.advance();
    } else if (words.is("fen")) {
        // The FEN's fields, up to the word moves: joined by single blanks, whatever separated them.
        int fields = 0;
        const char* counter_text[2][2] = {};
        while (words.advance() && !words.is("moves")) {
            const std::size_t n = static_cast<std::size_t>(words.end - words.begin);
            if (++fields > 6 || fen_length + n + 2 > sizeof fen) {
                say("bad fen: more than six fields, position unchanged:", words.begin, words.end);
                return;
            }
            if (fields > 4) {
                counter_text[fields - 5][0] = words.begin;
                counter_text[fields - 5][1] = words.end;
                continue;
            }
            if (fen_length > 0) fen[fen_length++] = ' ';
            std::memcpy(fen + fen_length, words.begin, n);
            fen_length += n;
        }
        fen[fen_length] = '\0';
        if (!chess960) shredder_to_standard_castling(fen);
        if (const char* fault = fen_fault(fen, fen + fen_length, chess960)) {
            say(fault);
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (!counter_text[i][0]) continue;
            int& value = i == 0 ? next_counters.halfmove_clock : next_counters.fullmove_number;
            if (!read_counter(counter_text[i][0], counter_text[i][1], value)) {
                say(i == 0 ? "bad fen: the half-move clock is not a number, position unchanged:"
                           : "bad fen: the move number is not a number, position unchanged:",
                    counter_text[i][0], counter_text[i][1]);
                return;
            }
        }
        if (next_counters.fullmove_number < 1) next_counters.fullmove_number = 1;
    } else {
        say("position needs startpos or fen, position unchanged:", words.begin, words.end);
        return;
    }
    if (words.begin != words.end && !words.is("moves")) {
        say("position: unexpected word, position unchanged:", words.begin, words.end);
        return;
    }
    Board next{};
    if (!board_of_fen(next, fen, fen + fen_length, chess960)) {
        say("bad fen: the side not to move is in check: position unchanged");
        return;
    }
    // The keys of the game as the exact programs record them: the start, then one per move.
    GameHistory& keys = next_keys;
    reset_game_keys(keys);
    compute_hash_key(zobrist, next);
    set_game_key(keys, next.key, 0);
    uint16_t counter = 0;
    while (words.advance()) {
        Move move = 0;
        if (!legal_move_of_text(next, words.begin, static_cast<std::size_t>(words.end - words.begin), move, chess960)) {
            say("illegal move, position unchanged:", words.begin, words.end);
            return;
        }
        count_move(next_counters, next, move);
        MoveUndo undo;
        with_colour(next.side_to_move, [&](auto us) {
            if (chess960) make_move<us(), Chess960Rules>(next, move, undo);
            else make_move<us()>(next, move, undo);
        });
        compute_hash_key(zobrist, next);
        if (counter < UINT16_MAX) ++counter;
        set_game_key(keys, next.key, counter);
    }
    board = next;
    counters = next_counters;
    game_history = keys;
}

void display_board(const Board& board, const MoveCounters& counters, bool chess960) {
    static const char letters[2][8] = {".pnbrqk", ".PNBRQK"};
    OutputLine out;
    for (int rank = 7; rank >= 0; --rank) {
        out.character(static_cast<char>('1' + rank)).character(' ');
        for (int file = 0; file < 8; ++file) {
            const int square = 8 * rank + file;
            char letter = '.';
            for (const Colour c : colours)
                if (board.type_on[c][square]) letter = letters[c][board.type_on[c][square] & 7];
            out.character(' ').character(letter);
        }
        out.character('\n');
    }
    out.text("   a b c d e f g h\n");
    char fen[160];
    write_fen(board, counters, fen, sizeof fen, chess960);
    char key[32];
    Board keyed = board;
    compute_hash_key(zobrist, keyed);
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(keyed.key));
    out.text("Fen: ").text(fen).text("\nKey: ").text(key).character('\n');
    out.write();
}
