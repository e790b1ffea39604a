// Lines read while a search runs that are commands for after it: the poll hands every line but
// stop, quit and isready to keep_line, and the command loop runs them, in the order read, once
// bestmove has been written, before it reads new input. A client that writes its next position
// and go before it has read bestmove thus gets them answered for the position it meant.
#pragma once

#include <cstddef>
#include <cstdint>

// At most this many lines, holding at most this many bytes with one terminating zero each; a line
// read while either is full is dropped.
constexpr std::size_t kept_lines_most = 1024;
constexpr std::size_t kept_bytes_most = std::size_t{1} << 20;

struct KeptLines {
    char text[kept_bytes_most];        // the lines one after another, each ending in a zero byte
    uint32_t length[kept_lines_most];  // of each line, without its zero byte
    std::size_t count;
    std::size_t bytes;
};

extern KeptLines kept_lines;

// Appends a line; false (and nothing kept) when it does not fit.
bool keep_line(KeptLines& kept, const char* line);

// Moves the oldest kept line into buffer (which holds buffer_size bytes, as every line buffer
// does) and forgets it; false when none is kept.
bool take_kept_line(KeptLines& kept, char* buffer, std::size_t buffer_size);
