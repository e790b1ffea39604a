// The position command: a FEN (or the start position), then the listed moves, with the key of
// every position recorded for the repetition test.
#pragma once

#include "board/board.h"

void position_command(Board& board, const char* line);
// Plays one move given as its text: characters 0..3 the squares (e2e4), character 4 the promotion
// letter or the end; or prints "WARNING ! moves error".
void move_from_text(Board& board, const char* move);
