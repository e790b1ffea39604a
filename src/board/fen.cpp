#include "board/fen.h"

#include <cstdio>
#include <cstring>

#include "board/colour.h"

int file_from_letter(char c) { return c >= 'a' && c <= 'h' ? c - 'a' : -1; }
int rank_from_digit(char c) { return c >= '1' && c <= '8' ? c - '1' : -1; }

namespace {

// The letters of the pieces by colour, at the piece type.
constexpr char piece_letters[2][8] = {" pnbrqk", " PNBRQK"};

// The text being read: the characters from p up to end, the end reading as a zero byte.
struct FenCursor {
    const char* p;
    const char* end;
    char at(std::ptrdiff_t k = 0) const { return p + k < end ? p[k] : '\0'; }
    bool done() const { return p >= end; }
    void skip_blanks() {
        while (at() == ' ') ++p;
    }
};

void place_piece(Board& board, char letter, int row, int column) {
    if (row > 7 || column > 7) return;  // off the board
    const int square = 56 - 8 * row + column;
    const Bitboard bit = Bitboard{1} << square;
    for (const Colour colour : colours) {
        const char* found = std::strchr(piece_letters[colour] + 1, letter);
        if (!found) continue;
        const int type = static_cast<int>(found - piece_letters[colour]);
        board.occupancy[colour] |= bit;
        board.pieces[colour][type] |= bit;
        board.type_on[colour][square] = static_cast<uint8_t>(type);
    }
}

bool is_piece_letter(char c) { return c != '\0' && std::strchr("PNBRQKpnbrqk", c) != nullptr; }

// The move generators and make/unmake trust the castling and en passant fields: a castling
// moves the rook from its home square and an en passant capture removes the pawn behind the
// target square, whatever stands there. So the reader keeps only what the pieces allow.

// A right stays only while the king and that rook of its colour stand on their home squares.
void keep_possible_castling(Board& board) {
    for (const Colour colour : colours) {
        const uint8_t* types = board.type_on[colour];
        const int a = colour == WHITE ? 0 : 56;  // the colour's queen-side corner
        if (types[a + 4] != KING || types[a + 7] != ROOK) board.castling[colour][king_side] = 0;
        if (types[a + 4] != KING || types[a] != ROOK) board.castling[colour][queen_side] = 0;
    }
}

// An en passant square is one that a pawn of the side not to move has just passed over with a
// double step: on the sixth rank with white to move (third with black to move), empty, with the
// square behind it, where that pawn started, empty as well, and that pawn in front of it.
template <Colour Us>
bool possible_en_passant(const Board& board, int file, int rank) {
    if (file < 0 || rank != relative_rank_index<Us>(5)) return false;
    const int target = file + 8 * rank;
    const int start = target + Side<Us>::forward;
    const int pawn = target - Side<Us>::forward;
    const Bitboard passed = (Bitboard{1} << target) | (Bitboard{1} << start);
    if (board.occupied & passed) return false;
    return board.type_on[opponent(Us)][pawn] == PAWN;
}

// The placement field, rank 8 first, up to a blank; a '/' at the end of the text or before a
// blank ends the field too.
void read_placement(Board& board, FenCursor& text) {
    board.occupied = 0;
    std::memset(board.occupancy, 0, sizeof board.occupancy);
    std::memset(board.pieces, 0, sizeof board.pieces);
    std::memset(board.type_on, 0, sizeof board.type_on);
    int row = 0, column = 0;
    for (; !text.done() && text.at() != ' '; ++text.p) {
        const char c = text.at();
        if (c == '/') {
            ++row;
            column = 0;
            if (text.at(1) == ' ' || text.at(1) == '\0') {
                ++text.p;
                break;
            }
        } else if (is_piece_letter(c)) {
            place_piece(board, c, row, column);
            ++column;
        } else if (c >= '1' && c <= '8') {
            column += c - '0';
        } else {
            ++column;  // anything else stands for one empty square
        }
    }
    board.occupied = board.occupancy[WHITE] | board.occupancy[BLACK];
}

// The side to move after the blanks, kept as it was unless it is w or b; the castling field
// starts one character after it (at the end of the text when the text ends first).
void read_side(Board& board, FenCursor& text) {
    text.skip_blanks();
    if (text.at() == 'w') board.side_to_move = WHITE;
    else if (text.at() == 'b') board.side_to_move = BLACK;
    text.p = (text.at() == '\0' || text.at(1) == '\0') ? text.end : text.p + 2;
}

// The castling field: the rights its letters name, those the pieces allow.
void read_castling(Board& board, FenCursor& text) {
    static const char letters[2][2] = {{'q', 'k'}, {'Q', 'K'}};  // by colour and wing
    std::memset(board.castling, 0, sizeof board.castling);
    for (; !text.done() && text.at() != ' '; ++text.p)
        for (const Colour colour : colours)
            for (int wing = 0; wing < 2; ++wing)
                if (text.at() == letters[colour][wing]) board.castling[colour][wing] = 1;
    keep_possible_castling(board);
}

// The Chess960 castling field, X-FEN or Shredder-FEN: K or Q (k or q) names the outermost rook of
// that colour on that side of the king, a file letter (upper case for white) the rook on that
// file. A right stays when its king stands on its home rank with that rook beside it on the
// rank, and it names the rook's square.
void read_chess960_castling(Board& board, FenCursor& text) {
    std::memset(board.castling, 0, sizeof board.castling);
    std::memset(board.castling_rook, 0, sizeof board.castling_rook);
    for (; !text.done() && text.at() != ' '; ++text.p) {
        const char c = text.at();
        const Colour colour = (c >= 'A' && c <= 'Z') ? WHITE : BLACK;
        const char letter = static_cast<char>(colour == WHITE ? c - 'A' + 'a' : c);
        const int home = colour == WHITE ? 0 : 56;
        const uint8_t* types = board.type_on[colour];
        int king = -1;
        for (int file = 0; file < 8; ++file)
            if (types[home + file] == KING) king = file;
        if (king < 0) continue;
        int rook = -1;
        if (letter == 'k') {
            for (int file = 7; file > king && rook < 0; --file)
                if (types[home + file] == ROOK) rook = file;
        } else if (letter == 'q') {
            for (int file = 0; file < king && rook < 0; ++file)
                if (types[home + file] == ROOK) rook = file;
        } else if (file_from_letter(letter) >= 0 && file_from_letter(letter) != king) {
            if (types[home + file_from_letter(letter)] == ROOK) rook = file_from_letter(letter);
        }
        if (rook < 0) continue;
        const int wing = rook > king ? king_side : queen_side;
        board.castling[colour][wing] = 1;
        board.castling_rook[colour][wing] = static_cast<uint8_t>(home + rook);
    }
}

// The en passant field after the blanks: a square that the pieces allow, or none.
void read_en_passant(Board& board, FenCursor& text) {
    text.skip_blanks();
    board.en_passant_possible = board.en_passant_file = board.en_passant_rank = 0;
    if (text.at() == '-' || text.at() == '\0') return;
    const int file = file_from_letter(text.at(0)), rank = rank_from_digit(text.at(1));
    if (!with_colour(board.side_to_move, [&](auto us) { return possible_en_passant<us()>(board, file, rank); })) return;
    board.en_passant_possible = 1;
    board.en_passant_file = static_cast<uint8_t>(file);
    board.en_passant_rank = static_cast<uint8_t>(rank);
}

}  // namespace

void read_fen(Board& board, const char* fen, const char* end) {
    FenCursor text{fen, end};
    text.skip_blanks();
    read_placement(board, text);
    read_side(board, text);
    read_castling(board, text);
    read_en_passant(board, text);
}

void read_chess960_fen(Board& board, const char* fen, const char* end) {
    FenCursor text{fen, end};
    text.skip_blanks();
    read_placement(board, text);
    read_side(board, text);
    read_chess960_castling(board, text);
    read_en_passant(board, text);
}

namespace {

// The Chess960 castling field as X-FEN writes it: K or Q (k or q) for a right whose rook is the
// outermost on its side of the king, its file letter otherwise (upper case for white).
std::size_t write_chess960_castling(const Board& board, char* fen) {
    std::size_t n = 0;
    for (const Colour colour : {WHITE, BLACK}) {
        const int home = colour == WHITE ? 0 : 56;
        const uint8_t* types = board.type_on[colour];
        for (const int wing : {king_side, queen_side}) {
            if (!board.castling[colour][wing]) continue;
            const int rook = board.castling_rook[colour][wing] & 7;
            bool outermost = true;
            for (int file = wing == king_side ? rook + 1 : 0; file < (wing == king_side ? 8 : rook); ++file)
                if (types[home + file] == ROOK) outermost = false;
            const char letter = outermost ? (wing == king_side ? 'k' : 'q') : static_cast<char>('a' + rook);
            fen[n++] = colour == WHITE ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
    }
    return n;
}

}  // namespace

void write_fen(const Board& board, const MoveCounters& counters, char* text, std::size_t size, bool chess960) {
    char fen[128];
    std::size_t n = 0;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int square = 8 * rank + file;
            char letter = 0;
            for (const Colour c : colours)
                if (board.type_on[c][square]) letter = piece_letters[c][board.type_on[c][square] & 7];
            if (!letter) {
                ++empty;
                continue;
            }
            if (empty) fen[n++] = static_cast<char>('0' + empty);
            empty = 0;
            fen[n++] = letter;
        }
        if (empty) fen[n++] = static_cast<char>('0' + empty);
        if (rank > 0) fen[n++] = '/';
    }
    fen[n++] = ' ';
    fen[n++] = board.side_to_move == WHITE ? 'w' : 'b';
    fen[n++] = ' ';
    const std::size_t rights_at = n;
    if (chess960) {
        n += write_chess960_castling(board, fen + n);
    } else {
        if (board.castling[WHITE][king_side]) fen[n++] = 'K';
        if (board.castling[WHITE][queen_side]) fen[n++] = 'Q';
        if (board.castling[BLACK][king_side]) fen[n++] = 'k';
        if (board.castling[BLACK][queen_side]) fen[n++] = 'q';
    }
    if (n == rights_at) fen[n++] = '-';
    fen[n++] = ' ';
    if (board.en_passant_possible) {
        fen[n++] = static_cast<char>('a' + (board.en_passant_file & 7));
        fen[n++] = static_cast<char>('1' + (board.en_passant_rank & 7));
    } else {
        fen[n++] = '-';
    }
    fen[n] = '\0';
    std::snprintf(text, size, "%s %d %d", fen, counters.halfmove_clock, counters.fullmove_number);
}
