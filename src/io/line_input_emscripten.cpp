// Line input in a JavaScript host (Node or a Web Worker), where input arrives as messages and
// not on a descriptor. The host keeps the bytes it has been given in a queue (Module.zelvanInput,
// set up by the package's host code): a read takes bytes from it and, when it is empty, waits for
// more; the readiness test first yields to the host's event loop, so that the messages posted
// while a search runs reach the queue, and then looks at it. Both waits unwind the call stack
// through Asyncify and resume it when the host's promise settles.
#include "io/line_input.h"

#include <emscripten.h>

// The next byte of the queue (0 to 255), -1 when it is empty, -2 when the input has ended.
EM_JS(int, host_input_byte, (), { return Module.zelvanInput.byte(); });
// Whether the queue holds a byte or the input has ended, without taking anything.
EM_JS(int, host_input_ready, (), { return Module.zelvanInput.ready() ? 1 : 0; });
// Settles once the queue holds a byte or the input has ended.
EM_ASYNC_JS(void, host_wait_for_input, (), { await Module.zelvanInput.wait(); });
// Settles after one turn of the host's event loop.
EM_ASYNC_JS(void, host_yield, (), { await Module.zelvanInput.yieldTurn(); });

static bool input_failed = false;

// One byte of input, waiting for it; false at the end of input.
static bool read_byte(char& c) {
    for (;;) {
        const int byte = host_input_byte();
        if (byte >= 0) {
            c = static_cast<char>(byte);
            return true;
        }
        if (byte == -2) return false;
        host_wait_for_input();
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

// As a descriptor at its end reads as ready, an ended input counts as waiting: the read that
// follows reports the end.
bool input_waiting() {
    host_yield();
    return host_input_ready() != 0;
}
