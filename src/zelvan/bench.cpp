#include "zelvan/bench.h"

#include <cstdint>
#include <cstdio>

#include "hash/hash_table.h"
#include "hash/key_generator.h"
#include "hash/zobrist.h"
#include "search/time.h"
#include "session/bench_positions.h"
#include "session/session.h"
#include "zelvan/go.h"
#include "zelvan/position.h"
#include "zelvan/reports.h"
#include "zelvan/words.h"

namespace {

// The bench's searches and its three lines. With `leaves_input` (the loop's bench) the lines that
// arrive meanwhile are read after it, in their order.
void run_bench(int depth, bool leaves_input) {
    set_up_keys_and_table();  // the keys and a 1 MB table, as the exact programs' bench
    uint64_t nodes = 0;
    int64_t micros = 0;
    Board& board = session.board;
    char position[256];
    for (const char* fen : bench_positions) {
        new_game();
        std::snprintf(position, sizeof position, "position fen %s", fen);
        const int64_t start = wall_time_source();
        checked_position_command(board, session.counters, position, false);
        GoRequest request;
        request.limits.depth = static_cast<uint8_t>(depth);
        request.limits.read_at = wall_time_source();
        nodes += silent_search(board, request, leaves_input);
        micros += wall_time_source() - start;
    }
    const long long ms = static_cast<long long>(micros / 1000);
    const long long nps = micros > 0 ? static_cast<long long>(static_cast<double>(nodes) * 1e6 / static_cast<double>(micros)) : 0;
    std::printf("positions %zu depth %d\n", sizeof bench_positions / sizeof bench_positions[0], depth);
    std::printf("nodes %llu time_ms %lld nps %lld\n", static_cast<unsigned long long>(nodes), ms, nps);
    // The line OpenBench and its like look for: the signature first, the speed second.
    std::printf("%llu nodes %lld nps\n", static_cast<unsigned long long>(nodes), nps);
    std::fflush(stdout);
    free_hash_table(hash_table);
}

}  // namespace

int bench_command(int depth) {
    run_bench(depth, false);
    return 0;
}

void bench_loop_command(const char* rest) {
    int depth = default_bench_depth;
    const char* p = skip_blanks(rest);
    if (*p != '\0') {
        const char* end = token_end(p);
        int64_t value = 0;
        if (!read_number(p, end, value) || value < 1 || value > most_bench_depth || *skip_blanks(end) != '\0') {
            say("bench needs: bench [DEPTH], DEPTH from 1 to 50");
            return;
        }
        depth = static_cast<int>(value);
    }
    // The bench draws the keys a new process draws first, and allocates and frees its own table;
    // the loop's keys, their generator and the Hash option's table wait aside.
    const HashTable kept_table = hash_table;
    const ZobristKeys kept_keys = zobrist;
    const KeyGenerator kept_generator = key_generator;
    hash_table.entries = nullptr;
    key_generator = seeded_key_generator();
    run_bench(depth, true);
    hash_table = kept_table;
    zobrist = kept_keys;
    key_generator = kept_generator;
    new_game();
    checked_position_command(session.board, session.counters, "position startpos", false);
}
