// Line input from the standard input descriptor, one byte at a time so that whatever the
// program has not read yet stays with the descriptor, where the readiness test sees it.
#pragma once

#include <cstddef>

// Every buffer that holds an input line: the line and its terminating zero byte.
constexpr std::size_t line_buffer_size = 65534;

// Reads one line (the line feed is consumed, not stored) into buffer as a zero-terminated string.
// False at the end of input, on a read error or when the line does not fit into buffer_size bytes
// with its zero byte; after a failure every later read fails too.
bool read_line(char* buffer, std::size_t buffer_size);

// Whether standard input can be read without waiting (a zero-timeout select over descriptors 0
// to 15). A failed test (for example a closed descriptor) counts as nothing waiting.
bool input_waiting();
