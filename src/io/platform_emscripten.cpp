// The platform layer in a JavaScript host (Node, or a browser's Web Worker), where input does not
// come from a descriptor the module could test. The host hands the module an input source
// (Module.zelvanInput, from the package's host.js) with four calls: take copies the bytes it
// holds, ready says whether it holds any (or has ended), wait returns once it does, and poll takes
// in what has arrived since the last look. How wait and poll get there depends on the host:
//  - in this module as built for most hosts, they are plain calls: reading a SharedArrayBuffer
//    ring that the page writes (Atomics.wait to wait), or Node's standard input read without
//    blocking (a blocking read to wait); in a browser with JavaScript Promise Integration, the
//    host wraps them as WebAssembly.Suspending imports, which return a promise (one turn of the
//    worker's event loop for poll, the next message for wait) and suspend the module's stack
//    until it settles, with nothing in the module instrumented;
//  - in the Asyncify build (WEB_ASYNCIFY, the fallback where neither is there), they are
//    asynchronous imports: Asyncify unwinds the module's stack into memory and rewinds it once
//    the promise settles, at the cost of instrumenting every function that can be on the stack.
#include "io/platform.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

// Copies at most size bytes of the input into buffer: the number copied, 0 when there is none
// yet, -1 when there is none and the input has ended.
EM_JS(int, host_take_input, (char* buffer, int size), { return Module.zelvanInput.take(HEAPU8, buffer, size); });
// Whether the input holds a byte or has ended, without taking anything.
EM_JS(int, host_input_ready, (), { return Module.zelvanInput.ready() ? 1 : 0; });
#ifdef WEB_ASYNCIFY
// Returns once the input holds a byte or has ended.
EM_ASYNC_JS(void, host_wait_for_input, (), { await Module.zelvanInput.wait(); });
// Takes in the input that has arrived (a turn of the host's event loop).
EM_ASYNC_JS(void, host_poll_input, (), { await Module.zelvanInput.poll(); });
#else
// The same two; a host with JavaScript Promise Integration makes them suspend on the promise they
// return, any other returns nothing.
EM_JS(void, host_wait_for_input, (), { return Module.zelvanInput.wait(); });
EM_JS(void, host_poll_input, (), { return Module.zelvanInput.poll(); });
#endif

void prepare_platform_streams() {}

namespace {

// The host is looked at again no sooner than this after a look that found nothing. A look costs
// what a native poll's select does not: a turn of the event loop (JSPI, Asyncify, with Asyncify's
// unwinding and rewinding besides), or a read that fails with EAGAIN and builds an error object
// for it (Node's standard input), some 10 to 50 microseconds; and zelvan's search polls before
// every root move, thousands of times a second in a short search. Input already held is seen at
// once, and a line that arrives is seen within this time plus the search's own poll interval.
constexpr int64_t look_pause_micros = 5000;
int64_t next_look = 0;

}  // namespace

// As a descriptor at its end reads as ready, an ended input counts as ready: the read that follows
// reports the end.
bool input_ready() {
    if (host_input_ready() != 0) return true;
    const int64_t now = wall_time_micros();
    if (now < next_look) return false;
    host_poll_input();
    if (host_input_ready() != 0) return true;
    next_look = now + look_pause_micros;
    return false;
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
