#include "io/line_input.h"

#include <cerrno>
#include <sys/select.h>
#include <unistd.h>

static bool input_failed = false;

// One byte from standard input; false at the end of input or on an error.
static bool read_byte(char& c) {
    for (;;) {
        const ssize_t n = ::read(0, &c, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

bool read_line(char* buffer, std::size_t buffer_size) {
    if (input_failed) return false;
    std::size_t length = 0;
    for (;;) {
        char c;
        if (!read_byte(c)) {
            // A last line without a line feed still counts; nothing at all is the end of input.
            if (length == 0) input_failed = true;
            break;
        }
        if (c == '\n') break;
        if (length + 1 >= buffer_size) {
            input_failed = true;  // the line is longer than the buffer
            break;
        }
        buffer[length++] = c;
    }
    buffer[length] = '\0';
    return !input_failed;
}

bool input_waiting() {
    fd_set read_set;
    FD_ZERO(&read_set);
    FD_SET(0, &read_set);
    timeval no_wait{0, 0};
    if (select(16, &read_set, nullptr, nullptr, &no_wait) < 0) return false;
    return FD_ISSET(0, &read_set);
}
