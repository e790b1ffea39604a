// The position command: a FEN (or the start position), then the listed moves, with the key of
// every position recorded for the repetition test.
#pragma once

#include "board/board.h"

void position_command(Board& board, const char* line);
// Reads the placement, side, castling and en passant fields of text, which starts with a word
// (normally fen) followed by the FEN fields. Pieces beyond the 8 x 8 board are not placed. A
// castling right or en passant square that the pieces do not allow is dropped, as if not given.
void read_fen(Board& board, const char* text);
// Plays one move given as its text: characters 0..3 the squares (e2e4), character 4 the promotion
// letter or the end; or prints "WARNING ! moves error".
void move_from_text(Board& board, const char* move);

int file_from_letter(char c);
int rank_from_digit(char c);
