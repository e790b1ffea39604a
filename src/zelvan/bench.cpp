#include "zelvan/bench.h"

#include <cstdint>
#include <cstdio>

#include "hash/hash_table.h"
#include "search/time.h"
#include "session/bench_positions.h"
#include "session/session.h"
#include "zelvan/go.h"
#include "zelvan/position.h"

int bench_command(int depth) {
    set_up_keys_and_table();  // the keys and a 1 MB table, as the exact programs' bench
    uint64_t nodes = 0;
    int64_t micros = 0;
    Board& board = session.board;
    char position[256];
    for (const char* fen : bench_positions) {
        new_game();
        std::snprintf(position, sizeof position, "position fen %s", fen);
        const int64_t start = wall_time_source();
        checked_position_command(board, session.counters, position);
        GoRequest request;
        request.limits.depth = static_cast<uint8_t>(depth);
        request.limits.read_at = wall_time_source();
        nodes += silent_search(board, request);
        micros += wall_time_source() - start;
    }
    const long long ms = static_cast<long long>(micros / 1000);
    const long long nps = micros > 0 ? static_cast<long long>(static_cast<double>(nodes) * 1e6 / static_cast<double>(micros)) : 0;
    std::printf("positions %zu depth %d\n", sizeof bench_positions / sizeof bench_positions[0], depth);
    std::printf("nodes %llu time_ms %lld nps %lld\n", static_cast<unsigned long long>(nodes), ms, nps);
    free_hash_table(hash_table);
    return 0;
}
