#include "uci/position.h"

#include <cstring>

#include "board/colour.h"
#include "board/fen.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "hash/game_history.h"
#include "hash/zobrist.h"
#include "io/output.h"

// The start position's FEN fields, read as those of a position fen line are.
static const char start_fen[] = " rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ";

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
    // The FEN fields follow the first "fen " of the line, whatever stands before it; the line ends them.
    const char* fen = std::strstr(line, "fen ");
    const char* moves = std::strstr(line, "moves ");
    const char* fields = fen ? fen + 3 : start_fen;
    read_fen(board, fields, fields + std::strlen(fields));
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
