#include "uci/go.h"

#include <cstring>

#include "io/output.h"
#include "search/control.h"
#include "search/root.h"
#include "uci/decimal.h"
#include "uci/kept_lines.h"

namespace {

// A token of the line: the characters from begin up to end. Only blanks separate tokens; runs of
// blanks count as one.
struct Token {
    const char* begin;
    const char* end;
    bool is(const char* word) const {
        const std::size_t length = std::strlen(word);
        return static_cast<std::size_t>(end - begin) == length && std::memcmp(begin, word, length) == 0;
    }
};

// The next token from the cursor on, or false at the end of the line.
bool next_token(const char*& cursor, Token& token) {
    while (*cursor == ' ') ++cursor;
    if (*cursor == '\0') return false;
    token.begin = cursor;
    while (*cursor != ' ' && *cursor != '\0') ++cursor;
    token.end = cursor;
    return true;
}

// The keywords of a go line and what each sets: its value token read as a decimal number, the
// times in milliseconds. infinite takes no value.
struct GoKeyword {
    const char* word;
    bool takes_value;
    void (*set)(SearchLimits& limits, int32_t value);
};

constexpr GoKeyword go_keywords[] = {
    {"depth", true, [](SearchLimits& l, int32_t v) { l.depth = static_cast<uint8_t>(v); }},
    {"wtime", true, [](SearchLimits& l, int32_t v) { l.time[WHITE] = v / 1000.0; }},
    {"btime", true, [](SearchLimits& l, int32_t v) { l.time[BLACK] = v / 1000.0; }},
    {"winc", true, [](SearchLimits& l, int32_t v) { l.inc[WHITE] = v / 1000.0; }},
    {"binc", true, [](SearchLimits& l, int32_t v) { l.inc[BLACK] = v / 1000.0; }},
    {"movestogo", true, [](SearchLimits& l, int32_t v) { l.movestogo = v; }},
    {"movetime", true, [](SearchLimits& l, int32_t v) { l.movetime = v / 1000.0; }},
    {"infinite", false, [](SearchLimits& l, int32_t) { l.infinite = true; }},
};

const GoKeyword* keyword_of(const Token& token) {
    for (const GoKeyword& keyword : go_keywords)
        if (token.is(keyword.word)) return &keyword;
    return nullptr;
}

}  // namespace

SearchLimits parse_go_line(const char* line) {
    SearchLimits limits;
    const char* cursor = line;
    Token token{};
    next_token(cursor, token);  // the word go
    while (next_token(cursor, token)) {
        const GoKeyword* keyword = keyword_of(token);
        if (!keyword) continue;  // other words (ponder, searchmoves and its moves, nodes, mate) are skipped
        int32_t value = 0;
        if (keyword->takes_value) {
            Token value_token{};
            if (!next_token(cursor, value_token)) break;  // a keyword without a value is ignored
            value = parse_decimal(value_token.begin, value_token.end);
        }
        keyword->set(limits, value);
    }
    return limits;
}

bool line_during_search(const char* line) {
    if (std::strcmp(line, "quit") == 0) end_process();
    if (std::strcmp(line, "stop") == 0) return true;
    // A client may ask whether the engine is alive while it thinks, and waits for the answer.
    if (std::strcmp(line, "isready") == 0) {
        write_text("readyok\n");
        return false;
    }
    keep_line(kept_lines, line);  // run after bestmove; dropped only when the store is full
    return false;
}

void go_command(Session& searched, const char* line) {
    const int64_t read_at = wall_time_source();
    SearchLimits limits = parse_go_line(line);
    limits.read_at = read_at;
    // A go before the first uci: set up as uci would (keys and the 1 MB table), without its replies.
    set_up_keys_and_table_once();
    searched.search.control.line_reader = line_during_search;
    iterative_deepening(searched.search, searched.board, limits);
}
