// The command loop: one line, one command, one reply.
#pragma once

#include <cstdint>

#include "board/board.h"

// The number that follows the first "Hash value " of the line, 0 when there is none.
int32_t parse_hash_value(const char* line);

// The one board of the program, searched by go and rebuilt by position.
Board& current_board();

// Draws the piece keys and allocates the 1 MB table, empty, at age 0: what uci sets up.
void set_up_keys_and_table();

// Releases the table and ends the process with status 1: what quit does, also during a search.
[[noreturn]] void end_process();

// Answers one command line (without its line feed). "quit" and the fatal stops end the process.
void run_command(const char* line);

// Clears the board, makes the standard streams unbuffered and answers commands until the end of
// input (returns 0) or quit (ends the process with 1).
int command_loop();
