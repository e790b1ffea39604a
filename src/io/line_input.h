// Line input from standard input, the same on every platform: the bytes are read into one line
// buffer kept here, and a line is taken from it only when it is whole, so that a line that
// arrives in pieces never makes the search's poll wait for its rest.
#pragma once

#include <cstddef>

// Every buffer that holds an input line: the line and its terminating zero byte.
constexpr std::size_t line_buffer_size = 65534;

// Reads one line (the line feed is consumed, not stored; on a platform where GUIs write CR LF a
// carriage return directly before it too) into buffer as a zero-terminated string, waiting for
// its bytes. A last line without a line feed counts at the end of input. False at the end of
// input, on a read error or when the line does not fit into buffer_size bytes (at most
// line_buffer_size) with its zero byte; after a failure every later read fails too.
bool read_line(char* buffer, std::size_t buffer_size);

// Whether read_line would not wait: the buffer holds a whole line (or a line too long, or the
// input has ended or failed). Takes whatever bytes standard input has without waiting for more.
bool input_waiting();
