#include "uci/go.h"

#include <cstdlib>
#include <cstring>

#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/control.h"
#include "search/root.h"
#include "uci/decimal.h"
#include "uci/kept_lines.h"
#include "io/output.h"

GoRecord go_record;
SearchState search_state;
// Splits on blanks only; runs of blanks count as one.
static char* next_token(char*& cursor) {
    while (*cursor == ' ') ++cursor;
    if (*cursor == '\0') return nullptr;
    char* token = cursor;
    while (*cursor != ' ' && *cursor != '\0') ++cursor;
    if (*cursor == ' ') *cursor++ = '\0';
    return token;
}

SearchLimits parse_go_line(char* line) {
    SearchLimits limits;
    char* cursor = line;
    next_token(cursor);  // the word go
    while (char* token = next_token(cursor)) {
        const bool has_value = std::strcmp(token, "depth") == 0 || std::strcmp(token, "wtime") == 0 ||
                               std::strcmp(token, "btime") == 0 || std::strcmp(token, "winc") == 0 ||
                               std::strcmp(token, "binc") == 0 || std::strcmp(token, "movestogo") == 0 ||
                               std::strcmp(token, "movetime") == 0;
        if (std::strcmp(token, "infinite") == 0) {
            limits.infinite = true;
            continue;
        }
        if (!has_value) continue;
        const char* value_text = next_token(cursor);
        if (!value_text) break;  // a keyword without a value is ignored
        const int32_t value = parse_decimal(value_text);
        const double seconds = value / 1000.0;
        if (std::strcmp(token, "depth") == 0) limits.depth = static_cast<uint8_t>(value);
        else if (std::strcmp(token, "wtime") == 0) limits.wtime = seconds;
        else if (std::strcmp(token, "btime") == 0) limits.btime = seconds;
        else if (std::strcmp(token, "winc") == 0) limits.winc = seconds;
        else if (std::strcmp(token, "binc") == 0) limits.binc = seconds;
        else if (std::strcmp(token, "movestogo") == 0) limits.movestogo = value;
        else limits.movetime = seconds;
    }
    return limits;
}

bool line_during_search(const char* line) {
    if (std::strcmp(line, "quit") == 0) {
        free_hash_table(hash_table);
        std::exit(1);
    }
    if (std::strcmp(line, "stop") == 0) return true;
    // A client may ask whether the engine is alive while it thinks, and waits for the answer.
    if (std::strcmp(line, "isready") == 0) {
        write_text("readyok\n");
        return false;
    }
    keep_line(kept_lines, line);  // run after bestmove; dropped only when the store is full
    return false;
}

void go_command(GoRecord& record, Board& board, const char* line) {
    const int64_t line_read_at = wall_time_source();
    std::strncpy(record.line, line, sizeof record.line - 1);
    record.line[sizeof record.line - 1] = '\0';
    const SearchLimits limits = parse_go_line(record.line);
    // A go before the first uci: set up as uci would (keys and the 1 MB table), without its replies.
    // The search recomputes the position's key with the new keys.
    if (!hash_table.entries) {
        init_zobrist_keys(zobrist);
        allocate_hash_table(hash_table);
        clear_hash_table(hash_table);
        hash_table.age = 0;
    }
    hash_table.age = hash_table.age > 250 ? 1 : static_cast<uint8_t>(hash_table.age + 1);
    const int64_t allowance = search_allowance(limits, board.side_to_move);
    search_state.control.line_reader = line_during_search;
    iterative_deepening(search_state, board, limits, allowance == no_deadline ? no_deadline : line_read_at + allowance);
}
