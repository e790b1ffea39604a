// The platform layer in a JavaScript host (Node, or a browser's Web Worker), where input arrives
// as messages and not on a descriptor. The host keeps the bytes it has been given in a queue
// (Module.zelvanInput, set up by the package's host.js): a read takes bytes from it and, when it
// is empty, waits for more; the readiness test first yields to the host's event loop, so that
// the messages posted while a search runs reach the queue, and then looks at it. Both waits
// unwind the module's stack through Asyncify and rewind it when the host's promise settles.
#include "io/platform.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

// Copies at most size bytes of the queue into buffer: the number copied, 0 when the queue is
// empty, -1 when it is empty and the input has ended.
EM_JS(int, host_take_input, (char* buffer, int size), { return Module.zelvanInput.take(HEAPU8, buffer, size); });
// Whether the queue holds a byte or the input has ended, without taking anything.
EM_JS(int, host_input_ready, (), { return Module.zelvanInput.ready() ? 1 : 0; });
// Settles once the queue holds a byte or the input has ended.
EM_ASYNC_JS(void, host_wait_for_input, (), { await Module.zelvanInput.wait(); });
// Settles after one turn of the host's event loop.
EM_ASYNC_JS(void, host_yield, (), { await Module.zelvanInput.yieldTurn(); });



void prepare_platform_streams() {}

// As a descriptor at its end reads as ready, an ended input counts as ready: the read that follows
// reports the end.
bool input_ready() {
    host_yield();
    return host_input_ready() != 0;
}

std::size_t read_input(char* buffer, std::size_t size) {
    const int most = size > 65536 ? 65536 : static_cast<int>(size);
    for (;;) {
        const int n = host_take_input(buffer, most);
        if (n > 0) return static_cast<std::size_t>(n);
        if (n < 0) return 0;
        host_wait_for_input();
    }
}

bool carriage_return_ends_lines() { return false; }

// A JavaScript host has no processor-time clock (the C library's clock_gettime reports an error
// for it): the processor time is the wall time, which is what a single-threaded search gets.
int64_t processor_time_micros() { return wall_time_micros(); }

int64_t wall_time_micros() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

FileHandle open_append_file(const char* name) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return fd < 0 ? no_file : fd;
}

void close_file(FileHandle file) {
    if (file != no_file) ::close(static_cast<int>(file));
}
