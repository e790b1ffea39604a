#include "io/line_input.h"

#include <cstring>

#include "io/platform.h"

namespace {

// Bytes read from standard input that no line has taken yet: pending[start, end).
char pending[line_buffer_size];
std::size_t pending_start = 0;
std::size_t pending_end = 0;
// The last read met the end of input (or an error): the pending bytes are the last line. A
// terminal can go on after its end, so the next read asks again.
bool input_ended = false;
// A read failed: every later one fails too.
bool input_failed = false;

LineRules rules;
// The bytes of a line too long are being dropped up to its line feed.
bool dropping = false;
// The line read last was such a line.
bool dropped_last = false;

// Whether the pending bytes decide the next line of at most limit - 1 bytes without more input:
// it is whole, too long, or the input has ended.
bool line_decided(std::size_t limit) {
    if (input_failed || input_ended) return true;
    if (dropping) return false;
    const std::size_t count = pending_end - pending_start;
    const std::size_t searched = count < limit ? count : limit;
    return std::memchr(pending + pending_start, '\n', searched) != nullptr || count >= limit;
}

// Drops the pending bytes of a line too long up to and with its line feed, or all of them when
// its line feed has not come yet.
void drop_through_line_feed() {
    const void* line_feed = std::memchr(pending + pending_start, '\n', pending_end - pending_start);
    dropping = line_feed == nullptr;
    pending_start = dropping ? pending_end : static_cast<std::size_t>(static_cast<const char*>(line_feed) - pending) + 1;
}

// Reads what standard input has behind the pending bytes, which first move to the front; when
// wait is false only if the platform says that the read will not wait.
void take_input(bool wait) {
    if (pending_start > 0) {
        std::memmove(pending, pending + pending_start, pending_end - pending_start);
        pending_end -= pending_start;
        pending_start = 0;
    }
    if (pending_end == sizeof pending) return;  // a line too long is decided already
    if (!wait && !input_ready()) return;
    const std::size_t n = read_input(pending + pending_end, sizeof pending - pending_end);
    if (n == 0) input_ended = true;
    pending_end += n;
    if (dropping) drop_through_line_feed();
}

}  // namespace

void set_line_rules(const LineRules& new_rules) { rules = new_rules; }

bool line_dropped() { return dropped_last; }

bool read_line(char* buffer, std::size_t buffer_size) {
    dropped_last = false;
    if (input_failed || buffer_size == 0) return false;
    const std::size_t limit = buffer_size < sizeof pending ? buffer_size : sizeof pending;
    while (!line_decided(limit)) take_input(true);
    const char* line = pending + pending_start;
    const std::size_t count = pending_end - pending_start;
    const char* line_feed = static_cast<const char*>(std::memchr(line, '\n', count < limit ? count : limit));
    std::size_t length;
    if (line_feed) {
        length = static_cast<std::size_t>(line_feed - line);
        pending_start += length + 1;
        const bool crlf = carriage_return_ends_lines() || rules.carriage_return_ends_lines_everywhere;
        if (length > 0 && line[length - 1] == '\r' && crlf) --length;
    } else if (count >= limit && rules.drop_lines_too_long) {
        drop_through_line_feed();
        dropped_last = true;
        buffer[0] = '\0';
        return true;
    } else if (count >= limit) {
        input_failed = true;  // the line is longer than the buffer
        length = limit - 1;
    } else {
        // The end of input: a last line without a line feed still counts; nothing at all is the end.
        input_ended = false;
        length = count;
        pending_start += count;
        if (length == 0) input_failed = true;
    }
    std::memcpy(buffer, line, length);
    buffer[length] = '\0';
    return !input_failed;
}

bool input_waiting() {
    if (!line_decided(sizeof pending)) take_input(false);
    return line_decided(sizeof pending);
}
