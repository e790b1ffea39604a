/*
 * Sets up the hash keys, table and start position, then reads lines and hands each to the handler
 * its first word picks. The handlers share the session's board and counters, the global hash table
 * and one settings record, so a setoption changes how later commands run. A go returns when its
 * search is over, and the lines kept during it run before a new one is read.
 */
#include "zelvan/command_loop.h"

#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "io/line_input.h"
#include "io/output.h"
#include "session/kept_lines.h"
#include "session/session.h"
#include "zelvan/bench.h"
#include "zelvan/go.h"
#include "zelvan/options.h"
#include "zelvan/perft.h"
#include "zelvan/position.h"
#include "zelvan/reports.h"
#include "zelvan/words.h"

namespace {

void set_up(ZelvanSettings& settings) {
    init_zobrist_keys(zobrist);
    // When the size asked for cannot be had, the setting drops to 1 along with the table, so that
    // set_hash names the real size if a later resize fails.
    if (!try_resize_hash_table(hash_table, settings.hash_megabytes)) {
        allocate_hash_table(hash_table);  // 1 MB
        settings.hash_megabytes = 1;
    }
    new_game();
    checked_position_command(session.board, session.counters, "position startpos", settings.chess960);
}

}  // namespace

void run_zelvan_command(ZelvanSettings& settings, const char* raw) {
    // setoption and go get the line from its first word on, because they step over that word by
    // its length; bench and perft get what follows it.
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
        new_game();
    } else if (token_is(line, end, "position")) {
        checked_position_command(board, session.counters, line, settings.chess960);
    } else if (token_is(line, end, "go")) {
        go_command(settings, board, line);
    } else if (token_is(line, end, "quit")) {
        end_process(0);
    } else if (token_is(line, end, "d")) {
        display_board(board, session.counters, settings.chess960);
    } else if (token_is(line, end, "bench")) {
        bench_loop_command(end);
    } else if (token_is(line, end, "perft")) {
        perft_command(board, end, settings.chess960);
    } else if (token_is(line, end, "stop") || token_is(line, end, "ponderhit") || token_is(line, end, "debug") ||
               line == end) {
        // nothing to do: no search runs while the loop reads, and debug output is not kept
    } else {
        say("unknown command", line, end);
    }
}

int zelvan_command_loop(ZelvanSettings& settings) {
    static char line[line_buffer_size];
    prepare_standard_streams();
    // GUIs on every platform may write CR LF, and a line too long is no reason to end.
    set_line_rules({true, true});
    set_up(settings);
    while (read_line(line, sizeof line)) {
        if (line_dropped()) {
            say_line_dropped();
            continue;
        }
        // The kept lines reuse this buffer, which is free once the command has returned. If a kept
        // go keeps further lines, the same inner loop takes them.
        run_zelvan_command(settings, line);
        while (take_kept_line(kept_lines, line, sizeof line)) run_zelvan_command(settings, line);
    }
    free_hash_table(hash_table);
    return 0;
}
