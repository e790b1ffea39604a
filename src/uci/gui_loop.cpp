/*
 * Answers GUI commands one line at a time and runs the analysing search on a single session board.
 * A line goes from the input to a dispatcher on its first word, and from there to a handler that
 * reads its arguments and reports what it can't read as an info string. A go blocks the loop until
 * the search returns; meanwhile the search hands incoming lines to a callback, which acts on a few
 * at once and stores the rest for the loop to run next. Keys, hash table and start position must
 * be set up before the first command. The bench drives the same search without the loop.
 */
#include "uci/gui_loop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/colour.h"
#include "board/generate.h"
#include "board/make_move.h"
#include "hash/game_history.h"
#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "io/line_input.h"
#include "io/output.h"
#include "search/analysis.h"
#include "search/control.h"
#include "uci/bench_positions.h"
#include "uci/session.h"
#include "uci/gui_position.h"
#include "uci/kept_lines.h"
#include "uci/tokens.h"

namespace {

// The running search, for the line reader that the search calls back on ponderhit.
AnalysisRun* running = nullptr;
// The record of the search a go command runs (of the bench's searches too): too large for the stack.
AnalysisRun go_run;

void say(const char* text) {
    OutputLine out;
    out.text("info string ").text(text).character('\n');
    out.write();
}

// Both the dispatcher and the callback of a running search end here. In the second case the search
// never returns, so the table has to be released before the exit.
[[noreturn]] void quit_process() {
    free_hash_table(hash_table);
    std::exit(0);
}

// Folds only the ASCII letters A to Z.
bool same_words(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    // The loop stops at the end of the shorter text, so this is true only if both ended together:
    // Hash does not match Hash Size.
    return *a == *b;
}

// A whole decimal number (an optional sign, digits, nothing else) saturating at +-10^15.
bool read_number(const char* begin, const char* end, int64_t& value) {
    const char* p = begin;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    // Refuses an empty word as well as a lone sign. The empty word is what a go keyword at the end
    // of its line passes in.
    if (p == end) return false;
    int64_t v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        // Digits are taken in only while v is below 10^15, so the largest result is sixteen nines,
        // well inside 64 bits. Later digits are still checked, so a long number followed by a
        // letter is refused rather than cut.
        if (v < 1000000000000000) v = v * 10 + (*p - '0');
    }
    value = negative ? -v : v;
    return true;
}

// ---- uci and setoption -------------------------------------------------------------------------

void uci_command() {
    // The whole reply is gathered in one record and written once. The limits announced are the
    // same constants that setoption clamps to, so the two can't drift apart.
    OutputLine out;
    out.text("id name Zelvan ").text(zelvan_version).character('\n');
    out.text("id author Tolvard Mikosh\n");
    out.text("option name Hash type spin default ").number(default_hash_megabytes).text(" min 1 max ");
    out.number(hash_most_megabytes).character('\n');
    out.text("option name Clear Hash type button\n");
    out.text("option name MultiPV type spin default 1 min 1 max ").number(most_multipv).character('\n');
    out.text("option name Ponder type check default false\n");
    out.text("option name Move Overhead type spin default 30 min 0 max ").number(most_move_overhead_ms).character('\n');
    out.text("uciok\n");
    out.write();
}

// The value of a spin option, clamped to its range (and said so).
bool spin_value(const char* name, const char* value, int64_t least, int64_t most, int64_t& result) {
    // A null value means the line had no value word. The number has to fill all the rest of the
    // line: 64 MB is refused, and the caller then leaves its setting as it was.
    if (!value || !read_number(value, value + std::strlen(value), result)) {
        OutputLine out;
        out.text("info string option ").text(name).text(" needs a whole number between ").number(least);
        out.text(" and ").number(most).character('\n');
        out.write();
        return false;
    }
    // An outlying number still counts as success: Move Overhead -5 is reported, becomes 0 and is
    // applied by the caller.
    if (result < least || result > most) {
        const int64_t clamped = result < least ? least : most;
        OutputLine out;
        out.text("info string ").text(name).text(" ").number(result).text(" is outside ").number(least);
        out.text("..").number(most).text(", set to ").number(clamped).character('\n');
        out.write();
        result = clamped;
    }
    return true;
}

void clear_table() { new_game(); }

void setoption_command(GuiSettings& settings, const char* line) {
    // setoption name NAME [value VALUE]: the name may hold blanks; names are compared ignoring case.
    char name[256] = {};
    // Points into the line itself and stays null unless the word value turns up, which keeps a
    // missing value apart from an empty one.
    const char* value = nullptr;
    const char* p = skip_blanks(line + std::strlen("setoption"));
    const char* end = token_end(p);
    if (!token_is(p, end, "name")) {
        say("setoption needs: setoption name NAME [value VALUE]");
        return;
    }
    p = skip_blanks(end);
    std::size_t n = 0;
    while (*p != '\0') {
        end = token_end(p);
        // The first word that is exactly value ends the name, so no option name can contain it.
        // Everything after it, blanks included, is the value.
        if (token_is(p, end, "value")) {
            value = skip_blanks(end);
            break;
        }
        // Words are joined by one blank whatever stood between them, so a name typed with several
        // blanks or tabs still matches. Both bounds keep the last byte free for the closing zero;
        // a longer name is cut at 255 characters.
        if (n > 0 && n < sizeof name - 1) name[n++] = ' ';
        for (const char* q = p; q < end && n < sizeof name - 1; ++q) name[n++] = *q;
        p = skip_blanks(end);
    }
    name[n] = '\0';
    int64_t v = 0;
    if (same_words(name, "Hash")) {
        if (!spin_value("Hash", value, 1, hash_most_megabytes, v)) return;
        // The setting follows only a resize that succeeded, so the message in the other branch can
        // quote it as the size still in use.
        if (try_resize_hash_table(hash_table, static_cast<uint32_t>(v))) {
            settings.hash_megabytes = static_cast<uint32_t>(v);
        } else {
            OutputLine out;
            out.text("info string Hash: ").number(v).text(" MB could not be had, the table keeps ");
            out.number(settings.hash_megabytes).text(" MB\n");
            out.write();
        }
        // Reached after a failed resize too: a Hash option with a readable value empties the table
        // either way.
        clear_hash_table(hash_table);
    } else if (same_words(name, "Clear Hash")) {
        clear_table();
    } else if (same_words(name, "MultiPV")) {
        if (spin_value("MultiPV", value, 1, most_multipv, v)) settings.multipv = static_cast<int>(v);
    } else if (same_words(name, "Move Overhead")) {
        if (spin_value("Move Overhead", value, 0, most_move_overhead_ms, v)) settings.move_overhead_ms = static_cast<int>(v);
    } else if (same_words(name, "Ponder")) {
        if (value && same_words(value, "true")) settings.ponder = true;
        else if (value && same_words(value, "false")) settings.ponder = false;
        else say("option Ponder needs the value true or false");
    } else {
        OutputLine out;
        out.text("info string unknown option ").text(name).character('\n');
        out.write();
    }
}

// ---- go ----------------------------------------------------------------------------------------

bool is_go_keyword(const char* begin, const char* end) {
    // The words that end a searchmoves list. In read_go_line the three that take no number are
    // handled before this test, so there a match means a number must follow.
    static const char* const words[] = {"depth", "wtime", "btime", "winc", "binc", "movestogo", "movetime",
                                        "nodes", "mate", "infinite", "ponder", "searchmoves"};
    for (const char* word : words)
        if (token_is(begin, end, word)) return true;
    return false;
}

// Reads a go line into the request; what it cannot read is said in an info string and left out.
void read_go_line(Board& board, const char* line, AnalysisRequest& request) {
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
            // Takes words as moves until a go keyword or the end of the line. Legality is judged
            // on the current board, so the position has to be set first. Illegal moves are
            // reported and left out, and moves beyond the 256th are dropped.
            p = skip_blanks(end);
            while (*p != '\0') {
                end = token_end(p);
                if (is_go_keyword(p, end)) break;
                Move move = 0;
                if (!legal_move_of_text(board, p, static_cast<std::size_t>(end - p), move)) {
                    OutputLine out;
                    out.text("info string searchmoves: not a legal move here: ");
                    for (const char* q = p; q < end; ++q) out.character(*q);
                    out.character('\n');
                    out.write();
                } else if (request.searchmove_count < 256) {
                    request.searchmoves[request.searchmove_count++] = move;
                }
                p = skip_blanks(end);
            }
            // p already stands on the keyword that ended the list. Going through the common step
            // at the bottom of the loop would skip that keyword.
            continue;
        } else if (is_go_keyword(p, end)) {
            const char* keyword = p;
            const char* keyword_end = end;
            p = skip_blanks(end);
            end = token_end(p);
            int64_t v = 0;
            if (!read_number(p, end, v)) {
                OutputLine out;
                out.text("info string go: ");
                for (const char* q = keyword; q < keyword_end; ++q) out.character(*q);
                out.text(" needs a number\n");
                out.write();
                // p stays on the word that was no number, so it is read again as a word of its
                // own: go depth infinite reports that depth needs a number and then still honours
                // infinite.
                continue;
            }
            // Despite its name this holds seconds: 1500 becomes 1.5. A negative clock counts as 0.
            const double ms = static_cast<double>(v < 0 ? 0 : v) / 1000.0;
            if (token_is(keyword, keyword_end, "depth")) {
                // Clamped before narrowing to eight bits, since the cast alone would turn 256 into
                // 0.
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
                // A movetime of 0 or less becomes one millisecond.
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
            OutputLine out;
            out.text("info string go: unknown word ");
            for (const char* q = p; q < end; ++q) out.character(*q);
            out.character('\n');
            out.write();
        }
        p = skip_blanks(end);
    }
    // Without a clock for the side to move and without a movetime nothing times the search.
    const bool timed = movetime_given || (clock_given && limits.time[board.side_to_move] != not_given);
    if (!depth_given && !timed) {
        // Turns timing off and drops a clock that belongs only to the other side. With nodes or
        // mate given, request.infinite stays unset, so go nodes 5000 is untimed but not an
        // infinite request.
        limits.infinite = true;
        limits.time[WHITE] = limits.time[BLACK] = not_given;
        if (!limit_given) request.infinite = true;  // a go without limits is go infinite
    }
    if (request.infinite) limits.infinite = true;
}

// While a search runs: stop ends it, ponderhit starts the clock, isready is answered, quit ends
// the process, and every other line waits for after bestmove.
bool gui_line_during_search(const char* line) {
    if (std::strcmp(line, "quit") == 0) quit_process();
    // Returning true asks the search to end; the other answers return false and let it go on.
    if (std::strcmp(line, "stop") == 0) return true;
    if (std::strcmp(line, "ponderhit") == 0) {
        // running is set only while gui_go_command is inside analyse, so the pointer names the
        // search that is calling back.
        if (running) apply_ponderhit(session.search, *running);
        return false;
    }
    if (std::strcmp(line, "isready") == 0) {
        write_text("readyok\n");
        return false;
    }
    keep_line(kept_lines, line);
    return false;
}

void gui_go_command(GuiSettings& settings, Board& board, const char* line) {
    AnalysisRun& run = go_run;
    // Taken before the line is parsed, so the time spent reading the limits and checking
    // searchmoves counts as used.
    const int64_t read_at = wall_time_source();
    // The record is static and outlives each search. Without this reset, limits and searchmoves of
    // the previous go would carry over.
    run.request = AnalysisRequest{};
    run.request.limits.read_at = read_at;
    read_go_line(board, line, run.request);
    run.settings = &settings;
    running = &run;
    session.search.control.line_reader = gui_line_during_search;
    analyse(session.search, board, run);
    running = nullptr;
}

// ---- perft -------------------------------------------------------------------------------------

template <Colour Us>
uint64_t leaves(Board& board, int depth) {
    // Counts the legal move sequences of the given depth, which must be at least 1. Each move is
    // undone before the next, so the board comes back unchanged.
    MoveList list;
    generate_moves<Us>(list, board);
    uint64_t count = 0;
    MoveUndo undo;
    for (int i = 0; i < list.count; ++i) {
        make_move<Us>(board, list.moves[i], undo);
        // Generated moves may leave the mover's own king attacked, so legality is tested after the
        // move is made. At depth 1 a legal move counts as one leaf without a further call.
        if (!king_attacked<Us>(board)) count += depth <= 1 ? 1 : leaves<opponent(Us)>(board, depth - 1);
        unmake_move<Us>(board, list.moves[i], undo);
    }
    return count;
}

void perft_command(Board& board, const char* line) {
    const char* p = skip_blanks(line + std::strlen("perft"));
    int64_t depth = 0;
    // Only the first word after perft is read, and it must be entirely a number: 3x is refused
    // like 0 or 8.
    if (!read_number(p, token_end(p), depth) || depth < 1 || depth > 7) {
        say("perft needs a depth from 1 to 7");
        return;
    }
    MoveList list;
    generate_all_moves(list, board);
    uint64_t total = 0;
    MoveUndo undo;
    for (int i = 0; i < list.count; ++i) {
        const Move m = list.moves[i];
        // Turns the side to move into a compile-time colour for the templates below. It is read
        // before the move is made, so us stays the mover throughout.
        const uint64_t n = with_colour(board.side_to_move, [&](auto us) -> uint64_t {
            make_move<us()>(board, m, undo);
            uint64_t below = 0;
            const bool legal = king_attacked<us()>(board) == 0;
            if (legal) below = depth <= 1 ? 1 : leaves<opponent(us())>(board, static_cast<int>(depth - 1));
            unmake_move<us()>(board, m, undo);
            // Zero can't mark an illegal move, because it is a real count: at depth 2 a move that
            // mates has no replies and is printed with 0. The largest 64-bit value marks it
            // instead.
            return legal ? below : UINT64_MAX;
        });
        if (n == UINT64_MAX) continue;
        total += n;
        OutputLine out;
        move_text(out, m, MoveStyle::iteration_line);
        out.text(": ").number(static_cast<int64_t>(n)).character('\n');
        out.write();
    }
    OutputLine out;
    out.text("\nNodes searched: ").number(static_cast<int64_t>(total)).character('\n');
    out.write();
}

void set_up(GuiSettings& settings) {
    // The keys come first because position keys are computed from them, and the start position
    // comes last, so a go or d sent before any position command has a board to work on.
    init_zobrist_keys(zobrist);
    if (!try_resize_hash_table(hash_table, settings.hash_megabytes)) {
        allocate_hash_table(hash_table);  // 1 MB
        // Keeps the setting equal to the table really allocated; a later failed Hash option quotes
        // it.
        settings.hash_megabytes = 1;
    }
    clear_table();
    checked_position_command(session.board, "position startpos");
}

}  // namespace

void run_gui_command(GuiSettings& settings, const char* raw) {
    // Handlers receive the line from its command word on, because they step over that word by its
    // known length. Leading blanks left in place would shift their reading.
    const char* line = skip_blanks(raw);
    const char* end = token_end(line);
    Board& board = session.board;
    if (token_is(line, end, "uci")) {
        uci_command();
    } else if (token_is(line, end, "isready")) {
        write_text("readyok\n");
    } else if (token_is(line, end, "setoption")) {
        setoption_command(settings, line);
    } else if (token_is(line, end, "ucinewgame")) {
        clear_table();
    } else if (token_is(line, end, "position")) {
        checked_position_command(board, line);
    } else if (token_is(line, end, "go")) {
        gui_go_command(settings, board, line);
    } else if (token_is(line, end, "quit")) {
        quit_process();
    } else if (token_is(line, end, "d")) {
        display_board(board);
    } else if (token_is(line, end, "perft")) {
        perft_command(board, line);
    } else if (token_is(line, end, "stop") || token_is(line, end, "ponderhit") || token_is(line, end, "debug") ||
               line == end) {
        // nothing to do: no search runs while the loop reads, and debug output is not kept
    } else {
        OutputLine out;
        out.text("info string unknown command ");
        for (const char* q = line; q < end; ++q) out.character(*q);
        out.character('\n');
        out.write();
    }
}

int gui_command_loop(GuiSettings& settings) {
    // One buffer serves new and kept lines alike. A command is finished with it before the next
    // line overwrites it.
    static char line[line_buffer_size];
    prepare_standard_streams();
    set_up(settings);
    while (read_line(line, sizeof line)) {
        // Lines kept during a search are run before new input is read. If one of them is another
        // go, lines kept during that search are taken by the same inner loop.
        run_gui_command(settings, line);
        while (take_kept_line(kept_lines, line, sizeof line)) run_gui_command(settings, line);
    }
    // Reached at the end of input only, since quit leaves the process from inside its command.
    free_hash_table(hash_table);
    return 0;
}

int gui_bench(int depth) {
    GuiSettings settings;
    settings.silent = true;
    // Used in place of set_up so that the table size doesn't depend on the settings record.
    set_up_keys_and_table();  // the keys and a 1 MB table, as the exact programs' bench
    AnalysisRun& run = go_run;
    uint64_t nodes = 0;
    int64_t micros = 0;
    Board& board = session.board;
    char position[256];
    for (const char* fen : bench_positions) {
        clear_table();
        std::snprintf(position, sizeof position, "position fen %s", fen);
        // The clock starts after the table is cleared, so the time covers setting the position and
        // searching it, but not the clearing.
        const int64_t start = wall_time_source();
        checked_position_command(board, position);
        run.request = AnalysisRequest{};
        // Depth is the only limit given, so no time budget is asked for and the node total doesn't
        // hang on the machine's speed.
        run.request.limits.depth = static_cast<uint8_t>(depth);
        run.request.limits.read_at = wall_time_source();
        run.settings = &settings;
        // Replaces any reader set earlier, so gui_line_during_search is not called during the
        // bench.
        session.search.control.line_reader = nullptr;
        analyse(session.search, board, run);
        micros += wall_time_source() - start;
        // Added up at once, because the next position uses the same record.
        nodes += run.iteration_nodes;
    }
    const long long ms = static_cast<long long>(micros / 1000);
    // The product is formed in floating point, where a large node count times a million can't
    // overflow. 2000000 nodes in 500000 microseconds give 4000000 per second; with no measurable
    // time the rate is 0 instead of a division by zero.
    const long long nps = micros > 0 ? static_cast<long long>(static_cast<double>(nodes) * 1e6 / static_cast<double>(micros)) : 0;
    std::printf("positions %zu depth %d\n", sizeof bench_positions / sizeof bench_positions[0], depth);
    std::printf("nodes %llu time_ms %lld nps %lld\n", static_cast<unsigned long long>(nodes), ms, nps);
    free_hash_table(hash_table);
    return 0;
}
