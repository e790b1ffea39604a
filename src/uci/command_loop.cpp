#include "uci/command_loop.h"

#include <cstdio>
#include <cstring>

#include "hash/hash_table.h"
#include "io/line_input.h"
#include "io/output.h"
#include "uci/decimal.h"
#include "uci/go.h"
#include "session/kept_lines.h"
#include "uci/position.h"
#include "session/session.h"

namespace {

bool equals(const char* line, const char* text) { return std::strcmp(line, text) == 0; }
bool begins_with(const char* line, const char* text) { return std::strncmp(line, text, std::strlen(text)) == 0; }

void uci_command() {
    write_text("id name Zelvan_m5_2_Beta_07_03_2009 ZQ\n");
    write_text("id author Tolvard Mikosh\n");
    write_text("option name Hash type spin default 1 min 1 max 1024\n");
    // Done before uciok goes out, so a client that waits for that reply finds the table ready.
    set_up_keys_and_table();
    write_text("uciok\n");
}

void setoption_command(const char* line) {
    const uint16_t megabytes = static_cast<uint16_t>(parse_hash_value(line));
    // Zero also stands for a line that sets another option, which therefore leaves the table and
    // its contents alone.
    if (megabytes == 0) return;
    resize_hash_table(hash_table, megabytes);
    clear_hash_table(hash_table);
}

}  // namespace

int32_t parse_hash_value(const char* text) {
    const char* found = std::strstr(text, "Hash value ");
    return found ? parse_decimal(found + std::strlen("Hash value ")) : 0;
}

void run_command(const char* line) {
    if (equals(line, "uci")) {
        uci_command();
    } else if (begins_with(line, "setoption ")) {
        setoption_command(line);
    } else if (equals(line, "isready")) {
        write_text("readyok\n");
    } else if (begins_with(line, "position ")) {
        position_command(session.board, line);
    } else if (begins_with(line, "go")) {
        go_command(session, line);
    } else if (equals(line, "quit")) {
        end_process(1);
    } else if (equals(line, "ucinewgame")) {
        new_game();
    } else if (begins_with(line, "debug ") || equals(line, "ponderhit") || equals(line, "stop")) {
        // nothing to do: no search runs while the loop reads
    } else {
        write_text("WARNING ! Unknown command\n");
    }
}

int command_loop() {
    static char line[line_buffer_size];
    clear_board(session.board);
    prepare_standard_streams();
    while (read_line(line, sizeof line)) {
        run_command(line);
        // The lines a search read and kept, oldest first; a kept go may keep more behind them.
        while (take_kept_line(kept_lines, line, sizeof line)) run_command(line);
    }
    // The input may have ended during the last search: its kept lines have run by now.
    return 0;
}
