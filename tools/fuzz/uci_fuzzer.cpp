// libFuzzer target: the input bytes are a UCI session, cut into lines at line feeds, and every
// line goes through the engine's own command handling (run_command), after a "uci" of its own.
//
// What the harness changes, and why:
// - Every input starts from the same state: a cleared board and search records, and the keys'
//   generator (hash/key_generator.h) back at its start, so that the piece keys drawn by "uci"
//   are those of a fresh process and a saved input replays the same way on its own.
// - "quit" ends the session (the engine would end the process there), and so does a line that
//   the command loop could not read (longer than its buffer).
// - "setoption" lines whose Hash value asks for more than a few megabytes are dropped: the
//   table would take up to 768 MB per input. (The other fatal stop, a resize before the first
//   uci, cannot happen: the session starts with uci and nothing but quit releases the table.)
// - Every go is kept to a small depth: a go whose own depth is small enough runs as it is; any
//   other one gets " 0 depth N" appended. A keyword left last on the line takes the 0 as its
//   value, and a given depth decides the limits before any clock or infinite does, so the
//   search ends after N iterations however the line was written. Deeper searches are bounded
//   too, only slower than a fuzzer can afford.
// - A go is skipped while the board holds more than 16 pieces or 8 pawns of one colour, or more
//   than 3 pawns of one colour one step from promotion (the position and move handling still
//   run on such boards). The quiescence search follows every capture and promotion; that stays
//   fast on the boards of real games but grows exponentially with the pieces in contact and the
//   promotions on offer. Its node budget per horizon node bounds such boards, but at seconds per
//   search, more than a fuzzer can afford.
// - Standard input is /dev/null, so the poll during a search finds the end of input at once
//   (the lines that a real session would send during a search are run as commands after it),
//   and standard output goes to /dev/null.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "board/board.h"
#include "hash/game_history.h"
#include "hash/hash_table.h"
#include "hash/key_generator.h"
#include "hash/zobrist.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/root.h"
#include "uci/command_loop.h"
#include "uci/go.h"
#include "session/session.h"
#include "session/kept_lines.h"
#include "io/line_input.h"
#include "../searchable.h"

namespace {

// Depth 3 by default; UCI_FUZZ_DEPTH=N (1..8) lets a longer run reach the null move and the
// reductions, which need more plies. A saved input replays with the depth it was found with.
int max_search_depth = 3;
constexpr int32_t max_hash_megabytes = 8;

// Room for the appended depth within a line buffer.
constexpr std::size_t longest_line = line_buffer_size - 1 - 16;

bool begins_with(const std::string& line, const char* text) { return line.compare(0, std::strlen(text), text) == 0; }

// The depth that the engine would read from this go line (255 when none is given).
int given_depth(const std::string& line) { return parse_go_line(line.c_str()).depth; }

void reset_engine_state() {
    key_generator = seeded_key_generator();
    clear_board(session.board);
    free_hash_table(hash_table);
    hash_table = HashTable{};
    zobrist = ZobristKeys{};
    game_history = GameHistory{};
    session.search = SearchState{};
    kept_lines.count = 0;
    kept_lines.bytes = 0;
}

// Runs one line as the command loop would; false when the session ends here.
bool run_line(std::string line) {
    // The command loop sees the line up to its first zero byte.
    line.resize(std::strlen(line.c_str()));
    if (line == "quit") return false;
    if (begins_with(line, "setoption ")) {
        const uint16_t megabytes = static_cast<uint16_t>(parse_hash_value(line.c_str()));
        if (megabytes > max_hash_megabytes) return true;
    }
    if (begins_with(line, "go")) {
        if (!searchable(session.board)) return true;
        if (given_depth(line) > max_search_depth) line += " 0 depth " + std::to_string(max_search_depth);
    }
    run_command(line.c_str());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* depth = std::getenv("UCI_FUZZ_DEPTH")) {
        const int d = std::atoi(depth);
        if (d >= 1 && d <= 8) max_search_depth = d;
    }
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0) {
        std::perror("/dev/null");
        std::exit(2);
    }
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    close(null_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    reset_engine_state();
    run_command("uci");
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    while (start < size) {
        const void* feed = std::memchr(text + start, '\n', size - start);
        const std::size_t end = feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - text) : size;
        if (end - start > longest_line) break;
        if (!run_line(std::string(text + start, end - start))) break;
        start = end + 1;
    }
    std::fflush(stdout);
    return 0;
}
