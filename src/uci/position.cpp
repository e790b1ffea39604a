#include "uci/position.h"
#include "hash/game_history.h"

#include <cstring>

#include "board/generate.h"
#include "board/make_move.h"
#include "hash/zobrist.h"
#include "io/output.h"

static const char start_position_text[] = "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ";

int file_from_letter(char c) { return c >= 'a' && c <= 'h' ? c - 'a' : -1; }
int rank_from_digit(char c) { return c >= '1' && c <= '8' ? c - '1' : -1; }

static void place_piece(Board& board, char letter, int row, int column) {
    static const char white_letters[] = " PNBRQK";
    static const char black_letters[] = " pnbrqk";
    const char* w = std::strchr(white_letters + 1, letter);
    const char* b = std::strchr(black_letters + 1, letter);
    if (row > 7 || column > 7) return;  // off the board
    const int square = 56 - 8 * row + column;
    const Bitboard bit = Bitboard{1} << square;
    if (w) {
        const int type = static_cast<int>(w - white_letters);
        board.all_white_piece |= bit;
        board.white_piece[type] |= bit;
        board.white_name_from_coord[square] = static_cast<uint8_t>(type);
    } else if (b) {
        const int type = static_cast<int>(b - black_letters);
        board.all_black_piece |= bit;
        board.black_piece[type] |= bit;
        board.black_name_from_coord[square] = static_cast<uint8_t>(type);
    }
}

static bool is_piece_letter(char c) { return c != '\0' && std::strchr("PNBRQKpnbrqk", c) != nullptr; }

// The move generators and make/unmake trust the castling and en passant fields: a castling
// moves the rook from its home square and an en passant capture removes the pawn behind the
// target square, whatever stands there. So the reader keeps only what the pieces allow.

// A right stays only while the king and that rook of its colour stand on their home squares.
static void keep_possible_castling(Board& board) {
    const uint8_t* white = board.white_name_from_coord;
    const uint8_t* black = board.black_name_from_coord;
    if (white[4] != KING || white[7] != ROOK) board.castling_K = 0;
    if (white[4] != KING || white[0] != ROOK) board.castling_Q = 0;
    if (black[60] != KING || black[63] != ROOK) board.castling_k = 0;
    if (black[60] != KING || black[56] != ROOK) board.castling_q = 0;
}

// An en passant square is one that a pawn of the side not to move has just passed over with a
// double step: on the sixth rank with white to move (third with black to move), empty, with the
// square behind it, where that pawn started, empty as well, and that pawn in front of it.
static bool possible_en_passant(const Board& board, int file, int rank) {
    if (file < 0 || rank < 0) return false;
    const bool white_to_move = board.side_to_move == WHITE;
    if (rank != (white_to_move ? 5 : 2)) return false;
    const int target = file + 8 * rank;
    const int start = white_to_move ? target + 8 : target - 8;
    const int pawn = white_to_move ? target - 8 : target + 8;
    const Bitboard passed = (Bitboard{1} << target) | (Bitboard{1} << start);
    if (board.all_piece & passed) return false;
    const uint8_t* opponent = white_to_move ? board.black_name_from_coord : board.white_name_from_coord;
    return opponent[pawn] == PAWN;
}

void read_fen(Board& board, const char* text) {
    board.all_piece = board.all_white_piece = board.all_black_piece = 0;
    for (int t = 0; t < 7; ++t) board.white_piece[t] = board.black_piece[t] = 0;
    std::memset(board.white_name_from_coord, 0, sizeof board.white_name_from_coord);
    std::memset(board.black_name_from_coord, 0, sizeof board.black_name_from_coord);

    const char* p = text;
    if (*p == ' ') {
        while (*p == ' ') ++p;
    } else {
        while (*p != ' ' && *p != '\0') ++p;
        while (*p == ' ') ++p;
    }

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
    board.all_piece = board.all_white_piece | board.all_black_piece;

    while (*p == ' ') ++p;
    if (*p == 'w') board.side_to_move = 1;
    else if (*p == 'b') board.side_to_move = 0;

    board.castling_K = board.castling_Q = board.castling_k = board.castling_q = 0;
    // One blank separates the side from the castling field; a text that ends first has no castling field.
    p = (*p == '\0' || p[1] == '\0') ? p + std::strlen(p) : p + 2;
    for (; *p != ' ' && *p != '\0'; ++p) {
        if (*p == 'K') board.castling_K = 1;
        else if (*p == 'Q') board.castling_Q = 1;
        else if (*p == 'k') board.castling_k = 1;
        else if (*p == 'q') board.castling_q = 1;
    }
    keep_possible_castling(board);

    while (*p == ' ') ++p;
    board.en_passant_possible = board.en_passant_file = board.en_passant_rank = 0;
    if (*p == '-' || *p == '\0') return;
    const int file = file_from_letter(p[0]), rank = rank_from_digit(p[1]);
    if (!possible_en_passant(board, file, rank)) return;
    board.en_passant_possible = 1;
    board.en_passant_file = static_cast<uint8_t>(file);
    board.en_passant_rank = static_cast<uint8_t>(rank);
}

static void moves_error() { write_text("WARNING ! moves error\n"); }

static bool is_promotion_kind(uint32_t kind) {
    return (kind >= kind_promotion_knight && kind <= kind_promotion_queen) ||
           (kind >= kind_capture_promotion_knight && kind <= kind_capture_promotion_queen);
}

void move_from_text(Board& board, const char* text) {
    const int from_file = file_from_letter(text[1]), from_rank = rank_from_digit(text[2]);
    const int to_file = file_from_letter(text[3]), to_rank = rank_from_digit(text[4]);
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
    switch (text[5]) {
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
    if (board.side_to_move == WHITE) make_move<WHITE>(board, list.moves[chosen], undo);
    else make_move<BLACK>(board, list.moves[chosen], undo);
}

void position_command(Board& board, const char* line) {
    const char* fen = std::strstr(line, "fen ");
    const char* moves = std::strstr(line, "moves ");
    read_fen(board, fen ? fen : start_position_text);
    reset_game_keys(game_history);
    compute_hash_key(zobrist, board);
    set_game_key(game_history, board.hash_key, 0);
    if (!moves) return;
    const char* p = moves + 6;
    uint16_t counter = 0;
    while (*p != '\0') {
        char buffer[7] = {' ', 0, 0, 0, 0, 0, 0};
        for (int k = 1; k <= 4 && *p != '\0'; ++k) buffer[k] = *p++;
        if (*p != ' ' && *p != '\0') buffer[5] = *p++;
        move_from_text(board, buffer);
        // Recorded whether or not the move was accepted; the history keeps the first 1000 positions.
        ++counter;
        compute_hash_key(zobrist, board);
        set_game_key(game_history, board.hash_key, counter);
        while (*p == ' ') ++p;
    }
}
