// The WebAssembly module's entry. The host (the package's JavaScript) calls zelvan_main once,
// asynchronously, after it has set up the input queue; the returned promise settles with the
// status that a native run would exit with. exact != 0 asks for engine64's protocol; the default
// is engine64's too until the GUI protocol's command loop is part of this build.
#include <emscripten.h>

#include "search/time.h"
#include "uci/command_loop.h"

extern "C" EMSCRIPTEN_KEEPALIVE int zelvan_main(int exact) {
    static_cast<void>(exact);
    // A JavaScript host has no processor-time clock (the C library's reports an error): the
    // iteration time limit runs on the monotonic wall clock, which is what the search gets
    // anyway in a single-threaded host.
    processor_time_source = wall_time_source;
    return command_loop();
}
