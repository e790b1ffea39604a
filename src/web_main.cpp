// The WebAssembly module's entry. The host (the package's JavaScript) calls zelvan_main once,
// asynchronously, after it has set up the input queue; the returned promise settles with the
// status that a native run would exit with. exact != 0 runs engine64 (which takes no arguments),
// 0 runs zelvan with the given arguments, one per line (bench 8, --version, none for UCI).
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "uci/command_loop.h"

// zelvan's main (src/zelvan.cpp, renamed for this build).
int zelvan_program_main(int argc, char** argv);

extern "C" EMSCRIPTEN_KEEPALIVE int zelvan_main(int exact, const char* arguments) {
    if (exact) return command_loop();
    static std::vector<std::string> words{"zelvan"};
    for (const char* p = arguments; p && *p;) {
        const char* end = p;
        while (*end && *end != '\n') ++end;
        words.emplace_back(p, end);
        p = *end ? end + 1 : end;
    }
    static std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const int status = zelvan_program_main(static_cast<int>(words.size()), argv.data());
    // A native program's exit flushes the C streams; a return from here does not.
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}
