// zelvan's position command: the FEN and every move are checked before the board changes, and
// what is wrong is said in an info string, the position left as it was. Also the board as text
// for the d command and a move's text read against the legal moves.
#pragma once

#include <cstddef>

#include "board/board.h"
#include "board/fen.h"
#include "board/move.h"

// The legal move of the board that the text names (e2e4, e7e8q), or false. In Chess960 a
// castling is named as its king taking its own rook (e1h1).
bool legal_move_of_text(Board& board, const char* text, std::size_t length, Move& move, bool chess960);

// Reads "position startpos|fen FEN [moves M...]" into the board, its move counters and the
// game's keys; on a fault (any word that is not part of such a command included) writes
// "info string ..." and leaves all three unchanged. With chess960 the FEN's castling field is
// X-FEN or Shredder-FEN and castling moves are the king taking its rook.
void checked_position_command(Board& board, MoveCounters& counters, const char* line, bool chess960);

// d: the board as eight ranks of letters, its FEN with the counters (in X-FEN with chess960),
// and its key.
void display_board(const Board& board, const MoveCounters& counters, bool chess960);
