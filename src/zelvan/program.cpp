// zelvan's program: its arguments and the protocol, chosen here, once: the settings record that
// its command loop, search front and reports read. Arguments: bench [DEPTH], --help, --version;
// without arguments UCI commands on standard input.
#include "zelvan/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zelvan/bench.h"
#include "zelvan/command_loop.h"
#include "zelvan/options.h"
#include "zelvan/settings.h"

namespace {

// Lives as long as the process and goes to the command loop alone; the bench is given only its
// depth.
ZelvanSettings settings;

// The caller picks the stream: stdout when help was asked for, stderr before status 2. The depth
// range and default are written out here by hand, so a change to most_bench_depth or
// default_bench_depth needs this text changed too.
void usage(FILE* to) {
    std::fprintf(to,
                 "usage: zelvan               UCI commands on standard input (register it in a GUI)\n"
                 "       zelvan bench [DEPTH] search the bench positions to DEPTH (1..50, default 9) and\n"
                 "                            print the node sum (the bench signature), time and speed,\n"
                 "                            last as one line: N nodes M nps\n"
                 "       zelvan --version     print the version\n"
                 "       zelvan --help        print this text\n"
                 "Besides the UCI commands: d (the board, its FEN and key), perft N (also as go perft N), bench [DEPTH].\n");
}

}  // namespace

int zelvan_main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) {
        int depth = default_bench_depth;
        if (argc > 3) {
            usage(stderr);
            return 2;
        }
        if (argc == 3) {
            char* end = nullptr;
            const long value = std::strtol(argv[2], &end, 10);
            // The number must fill the whole argument, so 12x is refused. One too large for a long
            // comes back from strtol as LONG_MAX and fails the range test, which also keeps the
            // cast to int below from losing anything.
            if (*argv[2] == '\0' || *end != '\0' || value < 1 || value > most_bench_depth) {
                usage(stderr);
                return 2;
            }
            depth = static_cast<int>(value);
        }
        return bench_command(depth);
    }
    // Only the first argument is looked at here and for help; further ones are ignored, unlike
    // after bench.
    if (argc >= 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-v") == 0)) {
        std::printf("Zelvan %s\n", zelvan_version);
        return 0;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc >= 2) {
        usage(stderr);
        return 2;
    }
    return zelvan_command_loop(settings);
}
