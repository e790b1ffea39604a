// The command loop: one line, one command, one reply.
#pragma once

#include <cstdint>

// The number that follows the first "Hash value " of the line, 0 when there is none.
int32_t parse_hash_value(const char* line);

// Answers one command line (without its line feed). "quit" and the fatal stops end the process.
void run_command(const char* line);

// Clears the board, makes the standard streams unbuffered and answers commands until the end of
// input (returns 0) or quit (ends the process with 1).
int command_loop();
