// Line input from standard input, the same on every platform: the bytes are read into one line
// buffer kept here, and a line is taken from it only when it is whole, so that a line that
// arrives in pieces never makes the search's poll wait for its rest.
#pragma once

#include <cstddef>

// Every buffer that holds an input line: the line and its terminating zero byte.
constexpr std::size_t line_buffer_size = 65534;

// How lines end and what a line too long for its buffer does. The exact programs keep the
// platform's rule (a carriage return before the line feed ends the line only where GUIs write
// CR LF) and end their input at a line too long; zelvan takes CR LF as a line end everywhere and
// drops a line too long, up to its line feed, and goes on.
struct LineRules {
    bool carriage_return_ends_lines_everywhere = false;
    bool drop_lines_too_long = false;
};
void set_line_rules(const LineRules& rules);

// Reads one line (the line feed is consumed, not stored; a carriage return directly before it
// too where the rules say so) into buffer as a zero-terminated string, waiting for its bytes. A
// last line without a line feed counts at the end of input. False at the end of input, on a read
// error or when the line does not fit into buffer_size bytes (at most line_buffer_size) with its
// zero byte; after a failure every later read fails too. Where the rules drop a line too long, it
// reads as an empty line instead, and line_dropped() tells it.
bool read_line(char* buffer, std::size_t buffer_size);

// Whether the line read last was a line too long that was dropped (the rules of set_line_rules).
bool line_dropped();

// Whether read_line would not wait: the buffer holds a whole line (or a line too long, or the
// input has ended or failed). Takes whatever bytes standard input has without waiting for more.
bool input_waiting();
