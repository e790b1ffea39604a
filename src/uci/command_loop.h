// The command loop: one line, one command, one reply.
#pragma once

#include <cstdint>

// The number that follows the first "Hash value " of the line, 0 when there is none.
int32_t parse_hash_value(const char* line);

// Reads and answers commands until the end of input (returns 0) or quit (ends the process with 1).
int command_loop();
