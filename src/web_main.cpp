// The WebAssembly module's entry. The host (the package's host.js) calls web_main once, after it
// has set up the input (src/io/platform_emscripten.cpp); it returns the status that a native run
// would exit with. The host says which program runs: engine64's protocol (exact, which takes no
// arguments) or zelvan with the host's arguments (bench 8, --version; none for UCI).
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "uci/command_loop.h"
#include "zelvan/program.h"

// Whether the host asks for engine64's protocol.
EM_JS(int, host_exact, (), { return Module.zelvanExact ? 1 : 0; });
// zelvan's arguments: how many, the length of one in UTF-8 bytes, and one copied with its
// terminating zero into size bytes at most.
EM_JS(int, host_argument_count, (), { return (Module.zelvanArguments || []).length; });
EM_JS(int, host_argument_length, (int i), { return lengthBytesUTF8(String(Module.zelvanArguments[i])); });
EM_JS(void, host_argument, (int i, char* buffer, int size), { stringToUTF8(String(Module.zelvanArguments[i]), buffer, size); });

extern "C" EMSCRIPTEN_KEEPALIVE int web_main() {
    if (host_exact()) return command_loop();
    static std::vector<std::string> words{"zelvan"};
    for (int i = 0, count = host_argument_count(); i < count; ++i) {
        std::string word(static_cast<std::size_t>(host_argument_length(i)) + 1, '\0');
        host_argument(i, &word[0], static_cast<int>(word.size()));
        word.pop_back();
        words.push_back(word);
    }
    static std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const int status = zelvan_main(static_cast<int>(words.size()), argv.data());
    // A native program's exit flushes the C streams; a return from here does not.
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}
