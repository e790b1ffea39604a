// bench [DEPTH]: searches a fixed list of positions, each after ucinewgame, to a fixed depth,
// with nothing printed, and prints the sum of every iteration's node total (what the iteration
// lines would show), the wall time and the speed. The node sum is the search's signature: it is
// the same on every build and changes only when the search's behaviour changes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session/bench_positions.h"
#include "session/session.h"
#include "uci/go.h"
#include "uci/position.h"

int main(int argc, char** argv) {
    int depth = 9;
    if (argc > 2) {
        std::fprintf(stderr, "usage: bench [DEPTH]\n");
        return 2;
    }
    if (argc == 2) {
        char* end = nullptr;
        depth = static_cast<int>(std::strtol(argv[1], &end, 10));
        if (*argv[1] == '\0' || *end != '\0' || depth < 1 || depth > 50) {
            std::fprintf(stderr, "usage: bench [DEPTH]  (DEPTH 1..50)\n");
            return 2;
        }
    }
    set_up_keys_and_table();
    const std::string go = "go depth " + std::to_string(depth);
    uint64_t nodes = 0;
    double search_seconds = 0;
    for (const char* fen : bench_positions) {
        new_game();
        const std::string position = std::string("position fen ") + fen;
        const auto start = std::chrono::steady_clock::now();
        position_command(session.board, position.c_str());
        nodes += silent_go_command(session, go.c_str());
        search_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const long long ms = static_cast<long long>(search_seconds * 1000);
    const long long nps = search_seconds > 0 ? static_cast<long long>(static_cast<double>(nodes) / search_seconds) : 0;
    std::printf("positions %zu depth %d\n", sizeof bench_positions / sizeof bench_positions[0], depth);
    std::printf("nodes %llu time_ms %lld nps %lld\n", static_cast<unsigned long long>(nodes), ms, nps);
    return 0;
}
