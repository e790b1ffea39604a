#include "zelvan/go.h"

#include <cstdio>
#include <cstring>

#include "board/colour.h"
#include "io/line_input.h"
#include "io/output.h"
#include "search/time.h"
#include "session/kept_lines.h"
#include "session/session.h"
#include "zelvan/helpers.h"
#include "zelvan/perft.h"
#include "zelvan/position.h"
#include "zelvan/reports.h"
#include "zelvan/words.h"

namespace {

// The running search, for the line reader that the search calls back on ponderhit.
ZelvanFront* running = nullptr;
// The front of the search a go command runs (of the bench's searches too): too large for the stack.
ZelvanFront go_front;

// While a search runs: stop ends it, ponderhit starts the clock, isready is answered, quit ends
// the process, and every other line waits for after bestmove. The command is the line's first
// word, as the command loop reads it.
bool line_during_search(const char* line) {
    if (line_dropped()) {
        say_line_dropped();
        return false;
    }
    const char* word = skip_blanks(line);
    const char* end = token_end(word);
    if (word == end) return false;
    if (token_is(word, end, "quit")) {
        stop_helpers();  // before the table they search goes
        end_process(0);
    }
    if (token_is(word, end, "stop")) return true;
    if (token_is(word, end, "ponderhit")) {
        if (running) apply_ponderhit(session.search, *running);
        return false;
    }
    if (token_is(word, end, "isready")) {
        write_text("readyok\n");
        return false;
    }
    if (!keep_line(kept_lines, line)) say("too many lines during the search, dropped:", word, end);
    return false;
}

bool is_go_keyword(const char* begin, const char* end) {
    static const char* const words[] = {"depth", "wtime", "btime", "winc", "binc", "movestogo", "movetime",
                                        "nodes", "mate", "infinite", "ponder", "searchmoves"};
    for (const char* word : words)
        if (token_is(begin, end, word)) return true;
    return false;
}

}  // namespace

void read_go_line(Board& board, const char* line, GoRequest& request, bool chess960) {
    SearchLimits& limits = request.limits;
    bool depth_given = false, clock_given = false, movetime_given = false, limit_given = false;
    const char* p = skip_blanks(line + 2);
    while (*p != '\0') {
        const char* end = token_end(p);
        if (token_is(p, end, "infinite")) {
            request.infinite = true;
        } else if (token_is(p, end, "ponder")) {
            request.ponder = true;
        } else if (token_is(p, end, "searchmoves")) {
            p = skip_blanks(end);
            while (*p != '\0') {
                end = token_end(p);
                if (is_go_keyword(p, end)) break;
                Move move = 0;
                if (!legal_move_of_text(board, p, static_cast<std::size_t>(end - p), move, chess960)) {
                    say("searchmoves: not a legal move here:", p, end);
                } else if (request.searchmove_count < 256) {
                    request.searchmoves[request.searchmove_count++] = move;
                }
                p = skip_blanks(end);
            }
            continue;
        } else if (is_go_keyword(p, end)) {
            const char* keyword = p;
            const char* keyword_end = end;
            p = skip_blanks(end);
            end = token_end(p);
            int64_t v = 0;
            if (!read_number(p, end, v)) {
                char text[64];
                std::snprintf(text, sizeof text, "go: %.*s needs a number", static_cast<int>(keyword_end - keyword), keyword);
                say(text);
                continue;
            }
            const double ms = static_cast<double>(v < 0 ? 0 : v) / 1000.0;
            if (token_is(keyword, keyword_end, "depth")) {
                limits.depth = static_cast<uint8_t>(v < 1 ? 1 : v > deepest_iteration ? deepest_iteration : v);
                depth_given = true;
            } else if (token_is(keyword, keyword_end, "wtime")) {
                limits.time[WHITE] = ms;
                clock_given = true;
            } else if (token_is(keyword, keyword_end, "btime")) {
                limits.time[BLACK] = ms;
                clock_given = true;
            } else if (token_is(keyword, keyword_end, "winc")) {
                limits.inc[WHITE] = ms;
            } else if (token_is(keyword, keyword_end, "binc")) {
                limits.inc[BLACK] = ms;
            } else if (token_is(keyword, keyword_end, "movestogo")) {
                limits.movestogo = static_cast<int32_t>(v < 1 ? 1 : v > 1000 ? 1000 : v);
            } else if (token_is(keyword, keyword_end, "movetime")) {
                limits.movetime = ms < 0.001 ? 0.001 : ms;
                movetime_given = true;
            } else if (token_is(keyword, keyword_end, "nodes")) {
                request.node_limit = static_cast<uint64_t>(v < 1 ? 1 : v);
                limit_given = true;
            } else if (token_is(keyword, keyword_end, "mate")) {
                request.mate_moves = static_cast<int>(v < 1 ? 1 : v > 100 ? 100 : v);
                limit_given = true;
            }
        } else {
            say("go: unknown word", p, end);
        }
        p = skip_blanks(end);
    }
    // Without a clock for the side to move and without a movetime nothing times the search.
    const bool timed = movetime_given || (clock_given && limits.time[board.side_to_move] != not_given);
    if (!depth_given && !timed) {
        limits.infinite = true;
        limits.time[WHITE] = limits.time[BLACK] = not_given;
        if (!limit_given) request.infinite = true;  // a go without limits is go infinite
    }
    if (request.infinite) limits.infinite = true;
    // A mate in N moves shows within 2N - 1 plies; reductions and the null move can hide it for a
    // while longer, so without a mate the search ends after the iteration of depth 3N.
    if (request.mate_moves > 0 && !depth_given) {
        const int plies = 3 * request.mate_moves;
        limits.depth = static_cast<uint8_t>(plies < deepest_iteration ? plies : deepest_iteration);
    }
}

void go_command(ZelvanSettings& settings, Board& board, const char* line) {
    // go perft N counts as perft N does, without a search.
    const char* first = skip_blanks(line + 2);
    if (token_is(first, token_end(first), "perft")) {
        perft_command(board, token_end(first), settings.chess960);
        return;
    }
    ZelvanFront& front = go_front;
    const int64_t read_at = wall_time_source();
    front.request = GoRequest{};
    front.request.limits.read_at = read_at;
    front.request.game_ply = 2 * (session.counters.fullmove_number - 1) + (board.side_to_move == BLACK);
    front.request.halfmove_clock = session.counters.halfmove_clock;
    read_go_line(board, line, front.request, settings.chess960);
    front.settings = &settings;
    running = &front;
    session.search.control.line_reader = line_during_search;
    search_request(session.search, board, front);
    running = nullptr;
}

uint64_t silent_search(Board& board, const GoRequest& request, bool leaves_input) {
    static ZelvanSettings silent;
    silent.silent = true;
    ZelvanFront& front = go_front;
    front.request = request;
    front.settings = &silent;
    session.search.control.line_reader = nullptr;
    session.search.control.reads_input = !leaves_input;
    search_request(session.search, board, front);
    session.search.control.reads_input = true;
    return front.iteration_nodes;
}
