// FEN text: the reader that both command layers build their boards with, and the writer.
#pragma once

#include <cstddef>

#include "board/board.h"

// Reads the placement, side, castling and en passant fields of the FEN text from fen up to end
// (blanks before it are skipped; the move counters and anything after them are not read). It
// reads whatever it is given: pieces beyond the 8 x 8 board are not placed, a character that is
// neither a piece nor a digit stands for one empty square, the side is kept unless the field says
// w or b, and a castling right or en passant square that the pieces do not allow is dropped, as if
// not given. A caller that wants only proper FENs checks them first.
void read_fen(Board& board, const char* fen, const char* end);

// The same for Chess960: the castling field in X-FEN (KQkq for the outermost rooks, a file letter
// for another) or Shredder-FEN (the rooks' file letters, HAha), each right with its rook's square
// (Board::castling_rook).
void read_chess960_fen(Board& board, const char* fen, const char* end);

// The FEN's last two fields: half-moves since the last capture or pawn move, and the number of
// the move to be played (from 1, counted on after black's moves).
struct MoveCounters {
    int halfmove_clock;
    int fullmove_number;
};

// The board as FEN text with the given move counters, into text of size bytes (cut off to fit);
// with chess960 its castling field in X-FEN.
void write_fen(const Board& board, const MoveCounters& counters, char* text, std::size_t size, bool chess960 = false);

// The file of a letter a..h and the rank of a digit 1..8 (0..7), or -1.
int file_from_letter(char c);
int rank_from_digit(char c);
