#include "uci/go.h"

#include <cmath>
#include <cstring>

#include "hash/hash_table.h"
#include "hash/zobrist.h"
#include "search/root.h"
#include "uci/decimal.h"

GoRecord go_record;
// Splits on blanks only; runs of blanks count as one.
static char* next_token(char*& cursor) {
    while (*cursor == ' ') ++cursor;
    if (*cursor == '\0') return nullptr;
    char* token = cursor;
    while (*cursor != ' ' && *cursor != '\0') ++cursor;
    if (*cursor == ' ') *cursor++ = '\0';
    return token;
}

GoLimits parse_go_line(char* line) {
    GoLimits limits;
    char* cursor = line;
    next_token(cursor);  // the word go
    while (char* token = next_token(cursor)) {
        const bool has_value = std::strcmp(token, "depth") == 0 || std::strcmp(token, "wtime") == 0 ||
                               std::strcmp(token, "btime") == 0 || std::strcmp(token, "winc") == 0 ||
                               std::strcmp(token, "binc") == 0 || std::strcmp(token, "movestogo") == 0 ||
                               std::strcmp(token, "movetime") == 0;
        if (std::strcmp(token, "infinite") == 0) {
            limits.infinite = 1;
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

TimeBudget compute_time_budget(const Board& board, uint8_t depth, int32_t movestogo, uint8_t infinite, double wtime,
                               double btime, double winc, double binc, double movetime) {
    if (depth != 255) return {depth, -1.0};
    if (infinite) return {50, -1.0};
    if (movetime != -1.0) return {50, movetime / 3};
    if ((movestogo & 0xff) == 255 && wtime == -1.0 && btime == -1.0) return {0, -1.0};
    const double time = board.colour_move == WHITE ? wtime : btime;
    const double inc = board.colour_move == WHITE ? winc : binc;
    int moves_left = 80 - get_game_key_count(zobrist) / 2;  // moves still to play, at least 20
    if (moves_left < 20) moves_left = 20;
    return {50, (inc + time / moves_left) / 3};
}

// Seconds as read from a go line (milliseconds / 1000) back to whole microseconds.
static int64_t to_micros(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1000000.0)); }

// allowed less the margin, which takes at most the given quarters of it.
static int64_t less_margin(int64_t allowed, int64_t margin, int quarters) {
    const int64_t most = allowed / 4 * quarters;
    return allowed - (margin < most ? margin : most);
}

int64_t search_allowance(const GoLimits& limits, uint8_t side) {
    if (limits.infinite) return no_deadline;
    int64_t allowance = no_deadline;
    if (limits.movetime > 0) allowance = less_margin(to_micros(limits.movetime), movetime_margin_micros, 1);
    const double time = side == WHITE ? limits.wtime : limits.btime;
    const double inc = side == WHITE ? limits.winc : limits.binc;
    if (time > 0) {
        const int64_t left = to_micros(time);
        int64_t clock_allowance = less_margin(left, clock_margin_micros, 3);
        const int64_t share = left / 2 + (inc > 0 ? to_micros(inc) : 0);
        if (share < clock_allowance) clock_allowance = share;
        if (clock_allowance < allowance) allowance = clock_allowance;
    }
    return allowance;
}

void go_command(GoRecord& record, Board& board, const char* line) {
    const int64_t line_read_at = wall_time_source();
    std::strncpy(record.line, line, sizeof record.line - 1);
    record.line[sizeof record.line - 1] = '\0';
    const GoLimits limits = parse_go_line(record.line);
    // A go before the first uci: set up as uci would (keys and the 1 MB table), without its replies.
    // The search recomputes the position's key with the new keys.
    if (!hash_table.entries) {
        init_zobrist_keys(zobrist);
        allocate_hash_table(hash_table);
        clear_hash_table(hash_table);
        hash_table.age = 0;
    }
    hash_table.age = hash_table.age > 250 ? 1 : static_cast<uint8_t>(hash_table.age + 1);
    const int64_t allowance = search_allowance(limits, board.colour_move == WHITE ? WHITE : BLACK);
    Test_Deepening(record, board, limits.depth, limits.movestogo, limits.infinite, limits.wtime, limits.btime,
                   limits.winc, limits.binc, limits.movetime,
                   allowance == no_deadline ? no_deadline : line_read_at + allowance);
}
