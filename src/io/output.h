// Building reply lines and writing them to standard output in one piece.
#pragma once

#include <cstddef>
#include <cstdint>

class OutputLine {
public:
    OutputLine& text(const char* s);
    OutputLine& character(char c);
    OutputLine& number(int64_t value);
    // Writes what was built (also when the buffer would overflow) and starts over.
    void write();

private:
    void flush_buffer();
    char buffer_[4096];
    std::size_t length_ = 0;
};

// Makes standard input and output unbuffered and sets up the platform's output (io/platform.h),
// before anything is read or written.
void prepare_standard_streams();

// Writes a whole text to standard output.
void write_text(const char* text);
