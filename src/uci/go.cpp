#include "uci/go.h"

#include <cstring>

#include "diag/self_checks.h"
#include "hash/game_history.h"
#include "io/output.h"
#include "search/report.h"
#include "search/root.h"
#include "session/kept_lines.h"
#include "uci/decimal.h"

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

// The exact programs' front of the root loops: one best move; input and clock looked at only by
// the poll; a currmove line as each root move starts, the per-move line after each one counted,
// the iteration's line after each iteration; the deepening ends at a mate or once an iteration
// of depth 4 or more has taken longer than the budget; bestmove at once. Silent, it prints
// nothing and adds up the iterations' node totals instead (the bench).
struct ExactFront {
    TimeBudget budget;
    bool silent;
    uint64_t iteration_nodes;

    static constexpr bool polls_before_root_moves = false;
    int ranked_lines() const { return 1; }
    bool searches_depth(int) const { return true; }
    void select_root_moves(MoveList&) {}
    void root_move_started(const SearchState&, Move move, int number, int depth) {
        if (!silent) report_currmove(move, number, depth);
    }
    void root_move_counted(SearchState& state, Colour side, bool, int, int depth) {
        const RankedMove& best = state.ranking.moves[0];
        if (!silent) report_line(state.carried.report, side, best.line, state.root_moves_searched, depth, best.score);
    }
    bool iteration_done(SearchState& state, Colour side, const IterationResult& done) {
        iteration_nodes += done.nodes;
        if (!silent) report_iteration(state.carried.lines, side, done.depth, done.score, done.nodes, done.seconds);
        if (shown_as_mate(done.score, side)) return false;
        return !(budget.seconds != no_budget && done.seconds > budget.seconds && done.depth >= 4);
    }
    void answer(SearchState& state, Colour, bool root_without_moves) {
        if (!silent) report_bestmove(state.carried.lines, root_without_moves);
    }
};

// Searches the session's board with the limits of a go line read now.
uint64_t search_go_line(Session& searched, const char* line, bool silent) {
    const int64_t read_at = wall_time_source();
    SearchLimits limits = parse_go_line(line);
    limits.read_at = read_at;
    // A go before the first uci: set up as uci would (keys and the 1 MB table), without its replies.
    set_up_keys_and_table_once();
    searched.search.control.line_reader = line_during_search;
    return exact_search(searched.search, searched.board, limits, silent);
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
    if (std::strcmp(line, "quit") == 0) end_process(1);
    if (std::strcmp(line, "stop") == 0) return true;
    // A client may ask whether the engine is alive while it thinks, and waits for the answer.
    if (std::strcmp(line, "isready") == 0) {
        write_text("readyok\n");
        return false;
    }
    keep_line(kept_lines, line);  // run after bestmove; dropped only when the store is full
    return false;
}

uint64_t exact_search(SearchState& state, Board& board, const SearchLimits& limits, bool silent) {
    SearchPlan plan;
    plan.clock = plan_clock(limits, board.side_to_move, game_history.game_key_count, 0, ClockRule::exact);
    plan.ends_with_input = limits.infinite && limits.depth == no_depth_given;
    ExactFront front{plan.clock.budget, silent, 0};
    open_test_log();
    iterative_deepening(state, board, plan, front);
    close_test_log();
    return front.iteration_nodes;
}

void go_command(Session& searched, const char* line) { search_go_line(searched, line, false); }

uint64_t silent_go_command(Session& searched, const char* line) { return search_go_line(searched, line, true); }
