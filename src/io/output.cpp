/*
 * Gathers a reply in a fixed buffer so that it leaves in one fwrite, or in several if it outgrows
 * the buffer.
 */
#include "io/output.h"

#include <cstdio>
#include <cstring>

#include "io/platform.h"

void prepare_standard_streams() {
    prepare_platform_streams();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
}

void write_text(const char* text) { std::fwrite(text, 1, std::strlen(text), stdout); }

void OutputLine::flush_buffer() {
    std::fwrite(buffer_, 1, length_, stdout);
    length_ = 0;
}

OutputLine& OutputLine::text(const char* s) {
    for (; *s; ++s) character(*s);
    return *this;
}

OutputLine& OutputLine::character(char c) {
    // Flushing comes before the store: the 4097th byte first sends out the 4096 held, then lands
    // at index 0.
    if (length_ == sizeof buffer_) flush_buffer();
    buffer_[length_++] = c;
    return *this;
}

OutputLine& OutputLine::number(int64_t value) {
    // The longest value, -9223372036854775808, needs 20 characters and the zero byte.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    return text(digits);
}

void OutputLine::write() {
    flush_buffer();
    std::fflush(stdout);
}
