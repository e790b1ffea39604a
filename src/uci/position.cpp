#include "uci/position.h"

#include <cstring>

#include "board/colour.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "hash/game_history.h"
#include "hash/zobrist.h"
#include "io/output.h"

static const char start_position_text[] = "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ";

int file_from_letter(char c) { return c >= 'a' && c <= 'h' ? c - 'a' : -1; }
int rank_from_digit(char c) { return c >= '1' && c <= '8' ? c - '1' : -1; }

static void place_piece(Board& board, char letter, int row, int column) {
    static const char letters[2][8] = {" pnbrqk", " PNBRQK"};  // by colour, at the piece type
    if (row > 7 || column > 7) return;  // off the board
    const int square = 56 - 8 * row + column;
    const Bitboard bit = Bitboard{1} << square;
    for (const Colour colour : colours) {
        const char* found = std::strchr(letters[colour] + 1, letter);
        if (!found) continue;
        const int type = static_cast<int>(found - letters[colour]);
        board.occupancy[colour] |= bit;
        board.pieces[colour][type] |= bit;
        board.type_on[colour][square] = static_cast<uint8_t>(type);
    }
}

static bool is_piece_letter(char c) { return c != '\0' && std::strchr("PNBRQKpnbrqk", c) != nullptr; }

// The move generators and make/unmake trust the castling and en passant fields: a castling
// moves the rook from its home square and an en passant capture removes the pawn behind the
// target square, whatever stands there. So the reader keeps only what the pieces allow.

// A right stays only while the king and that rook of its colour stand on their home squares.
static void keep_possible_castling(Board& board) {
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
static bool possible_en_passant(const Board& board, int file, int rank) {
    if (file < 0 || rank != relative_rank_index<Us>(5)) return false;
    const int target = file + 8 * rank;
    const int start = target + Side<Us>::forward;
    const int pawn = target - Side<Us>::forward;
    const Bitboard passed = (Bitboard{1} << target) | (Bitboard{1} << start);
    if (board.occupied & passed) return false;
    return board.type_on[opponent(Us)][pawn] == PAWN;
}

// The word before the FEN fields (normally fen) and the blanks after it; a text that starts with
// a blank has no such word.
static const char* after_first_word(const char* p) {
    if (*p != ' ')
        while (*p != ' ' && *p != '\0') ++p;
    while (*p == ' ') ++p;
    return p;
}

// The placement field, rank 8 first; returns where the field ends. A '/' at the end of the text
// or before a blank ends the field too.
static const char* read_placement(Board& board, const char* p) {
    board.occupied = 0;
    std::memset(board.occupancy, 0, sizeof board.occupancy);
    std::memset(board.pieces, 0, sizeof board.pieces);
    std::memset(board.type_on, 0, sizeof board.type_on);
    int row = 0, column = 0;
    for (; *p != '\0' && *p != ' '; ++p) {
        const char c = *p;
        if (c == '/') {
            ++row;
            column = 0;
            if (p[1] == ' ' || p[1] == '\0') {
                ++p;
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
    return p;
}

// The side to move after the blanks, kept as it was unless it is w or b; returns the start of the
// castling field, which one blank separates from the side (the end of the text when it ends first).
static const char* read_side(Board& board, const char* p) {
    while (*p == ' ') ++p;
    if (*p == 'w') board.side_to_move = WHITE;
    else if (*p == 'b') board.side_to_move = BLACK;
    return (*p == '\0' || p[1] == '\0') ? p + std::strlen(p) : p + 2;
}

// The castling field: the rights its letters name, those the pieces allow; returns where it ends.
static const char* read_castling(Board& board, const char* p) {
    static const char letters[2][2] = {{'q', 'k'}, {'Q', 'K'}};  // by colour and wing
    std::memset(board.castling, 0, sizeof board.castling);
    for (; *p != ' ' && *p != '\0'; ++p)
        for (const Colour colour : colours)
            for (int wing = 0; wing < 2; ++wing)
                if (*p == letters[colour][wing]) board.castling[colour][wing] = 1;
    keep_possible_castling(board);
    return p;
}

// The en passant field after the blanks: a square that the pieces allow, or none.
static void read_en_passant(Board& board, const char* p) {
    while (*p == ' ') ++p;
    board.en_passant_possible = board.en_passant_file = board.en_passant_rank = 0;
    if (*p == '-' || *p == '\0') return;
    const int file = file_from_letter(p[0]), rank = rank_from_digit(p[1]);
    if (!with_colour(board.side_to_move, [&](auto us) { return possible_en_passant<us()>(board, file, rank); })) return;
    board.en_passant_possible = 1;
    board.en_passant_file = static_cast<uint8_t>(file);
    board.en_passant_rank = static_cast<uint8_t>(rank);
}

void read_fen(Board& board, const char* text) {
    const char* p = read_placement(board, after_first_word(text));
    p = read_castling(board, read_side(board, p));
    read_en_passant(board, p);
}

static void moves_error() { write_text("WARNING ! moves error\n"); }

static bool is_promotion_kind(uint32_t kind) {
    return (kind >= kind_promotion_knight && kind <= kind_promotion_queen) ||
           (kind >= kind_capture_promotion_knight && kind <= kind_capture_promotion_queen);
}

void move_from_text(Board& board, const char* move) {
    char text[5] = {};  // the move's first five characters, zero after its end
    for (int k = 0; k < 5 && move[k] != '\0'; ++k) text[k] = move[k];
    const int from_file = file_from_letter(text[0]), from_rank = rank_from_digit(text[1]);
    const int to_file = file_from_letter(text[2]), to_rank = rank_from_digit(text[3]);
    // Squares outside a..h / 1..8 (a token shorter than four characters included) name no move.
    if (from_file < 0 || from_rank < 0 || to_file < 0 || to_rank < 0) {
        moves_error();
        return;
    }
    const uint32_t from = static_cast<uint32_t>(from_file + 8 * from_rank);
    const uint32_t to = static_cast<uint32_t>(to_file + 8 * to_rank);

    MoveList list;
    generate_all_moves(list, board);
    int match = -1;
    for (int i = 0; i < list.count; ++i)
        if (move_from(list.moves[i]) == from && move_to(list.moves[i]) == to) {
            match = i;
            break;
        }
    if (match < 0) {
        moves_error();
        return;
    }
    // The four promotions of one pawn move stand together: queen, rook, bishop, knight.
    int offset;
    switch (text[4]) {
    case '\0':
    case 'q': offset = 0; break;
    case 'r': offset = 1; break;
    case 'b': offset = 2; break;
    case 'n': offset = 3; break;
    default: offset = -1; break;
    }
    // On a move that is not a promotion the letter is ignored, so it never names another move.
    if (!is_promotion_kind(move_kind(list.moves[match])) && offset > 0) offset = 0;
    const uint8_t chosen = static_cast<uint8_t>(match + offset);
    if (offset < 0 || chosen >= list.count || move_from(list.moves[chosen]) != from ||
        move_to(list.moves[chosen]) != to) {
        moves_error();
        return;
    }
    MoveUndo undo;
    with_colour(board.side_to_move, [&](auto us) { make_move<us()>(board, list.moves[chosen], undo); });
}

void position_command(Board& board, const char* line) {
    const char* fen = std::strstr(line, "fen ");
    const char* moves = std::strstr(line, "moves ");
    read_fen(board, fen ? fen : start_position_text);
    reset_game_keys(game_history);
    compute_hash_key(zobrist, board);
    set_game_key(game_history, board.key, 0);
    if (!moves) return;
    const char* p = moves + 6;
    uint16_t counter = 0;
    while (*p != '\0') {
        // A move is the next four characters, whatever they are, and a fifth one unless it is a
        // blank or the end.
        char token[6] = {};
        for (int k = 0; k < 4 && *p != '\0'; ++k) token[k] = *p++;
        if (*p != ' ' && *p != '\0') token[4] = *p++;
        move_from_text(board, token);
        // Recorded whether or not the move was accepted; the history keeps the first 1000 positions.
        ++counter;
        compute_hash_key(zobrist, board);
        set_game_key(game_history, board.key, counter);
        while (*p == ' ') ++p;
    }
}
