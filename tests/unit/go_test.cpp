// The go command: reading the limits, the time budget and the clock's elapsed time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "hash/game_history.h"
#include "test_support.h"
#include "uci/go.h"
#include "uci/position.h"

namespace {

// Builds a private, writable, null-terminated copy of the line, because the parser is handed a
// plain character buffer and a vector filled from a string's iterators carries no terminator of
// its own.
SearchLimits parse(const std::string& line) {
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    return parse_go_line(text.data());
}

// Starts from the default limits and lets the callback overwrite some of them, so each row states
// just the fields its line sets and the comparison also proves that the others kept their
// defaults. Lambdas passed here must capture nothing, or they would not convert to a function
// pointer.
SearchLimits limits_with(void (*change)(SearchLimits&)) {
    SearchLimits limits;
    change(limits);
    return limits;
}

// Checks field by field with EXPECT, so one bad line reports each wrong field. The callers set a
// SCOPED_TRACE first, since a failure is located in this helper and would not name the line
// parsed.
void expect_limits(const SearchLimits& got, const SearchLimits& want) {
    EXPECT_EQ(got.depth, want.depth);
    EXPECT_DOUBLE_EQ(got.time[WHITE], want.time[WHITE]);
    EXPECT_DOUBLE_EQ(got.time[BLACK], want.time[BLACK]);
    EXPECT_DOUBLE_EQ(got.inc[WHITE], want.inc[WHITE]);
    EXPECT_DOUBLE_EQ(got.inc[BLACK], want.inc[BLACK]);
    EXPECT_EQ(got.movestogo, want.movestogo);
    EXPECT_DOUBLE_EQ(got.movetime, want.movetime);
    EXPECT_EQ(got.infinite, want.infinite);
}

// The knight moves g1f3 g8f6 f3g1 f6g8 repeated: `moves` listed moves, white to move when even.
std::string shuffle_position(int moves) {
    // Four plies bring both knights home, so a game of any length can be built from legal moves.
    static const char* const cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::string line = "position startpos moves";
    for (int i = 0; i < moves; ++i) line += std::string(" ") + cycle[i % 4];
    return line;
}

}  // namespace

// A word that is no limit must leave the defaults alone, and so must the arguments after it, such
// as the 100 of nodes.
TEST(GoLine, DefaultsWhenNothingIsGiven) {
    for (const char* line : {"go", "gox", "go ", "go ponder", "go searchmoves e2e4 d2d4 nodes 100 mate 3"}) {
        SCOPED_TRACE(line);
        const SearchLimits got = parse(line);
        expect_limits(got, SearchLimits{});
        // Such a go runs no iteration (bestmove repeats the last search's move) and has no deadline.
        for (const Colour side : colours) {
            // The defaults have to lead to no search at all for either colour, so the check goes
            // on through the budget and the allowance.
            const TimeBudget budget = compute_time_budget(got, side, 0);
            EXPECT_EQ(budget.max_depth, 0);
            EXPECT_DOUBLE_EQ(budget.seconds, no_budget);
            EXPECT_EQ(search_allowance(got, side), no_deadline);
        }
    }
}

TEST(GoLine, Keywords) {
    struct Case {
        const char* line;
        SearchLimits want;
    };
    // Times are given in milliseconds and kept in seconds; a repeated keyword keeps its last
    // value. Integers are cut to width: 4294967298 is 2^32 + 2 and gives depth 2, and -255 has the
    // low byte 1. A depth of 255 or -1 therefore equals the default, as if no depth had been
    // given.
    const Case cases[] = {
        {"go depth 6", limits_with([](SearchLimits& l) { l.depth = 6; })},
        {"go infinite", limits_with([](SearchLimits& l) { l.infinite = true; })},
        {"go movetime 3000", limits_with([](SearchLimits& l) { l.movetime = 3.0; })},
        {"go wtime 60000 btime 30000 winc 1000 binc 500 movestogo 10", limits_with([](SearchLimits& l) {
             l.time[WHITE] = 60.0;
             l.time[BLACK] = 30.0;
             l.inc[WHITE] = 1.0;
             l.inc[BLACK] = 0.5;
             // A count of moves, so it is not divided by 1000 like the times beside it.
             l.movestogo = 10;
         })},
        {"go   depth    7   ", limits_with([](SearchLimits& l) { l.depth = 7; })},
        {"go depth 3 depth 9", limits_with([](SearchLimits& l) { l.depth = 9; })},
        {"go ponder searchmoves e7e5 depth 2", limits_with([](SearchLimits& l) { l.depth = 2; })},
        {"go infinite depth 1", limits_with([](SearchLimits& l) {
             // Parsing keeps both limits; which one wins is settled later, in compute_time_budget.
             l.infinite = true;
             l.depth = 1;
         })},
        {"go nodes 100 mate 2 movetime -1000", limits_with([](SearchLimits& l) { l.movetime = -1.0; })},
        {"go wtime 1500 btime 2", limits_with([](SearchLimits& l) {
             l.time[WHITE] = 1.5;
             l.time[BLACK] = 0.002;
         })},
        // Numbers that are not numbers read as 0.
        {"go depth x", limits_with([](SearchLimits& l) { l.depth = 0; })},
        {"go wtime x", limits_with([](SearchLimits& l) { l.time[WHITE] = 0.0; })},
        {"go movetime 12ab", limits_with([](SearchLimits& l) { l.movetime = 0.012; })},
        // The depth keeps its low byte.
        {"go depth 256", limits_with([](SearchLimits& l) { l.depth = 0; })},
        {"go depth 255", SearchLimits{}},
        {"go depth 100", limits_with([](SearchLimits& l) { l.depth = 100; })},
        {"go depth -255", limits_with([](SearchLimits& l) { l.depth = 1; })},
        {"go depth -1", SearchLimits{}},
        {"go depth 4294967298", limits_with([](SearchLimits& l) { l.depth = 2; })},
        {"go movestogo 4294967296", limits_with([](SearchLimits& l) { l.movestogo = 0; })},
        // Beyond 64 bits the value saturates at 2^63 - 1, whose low 32 bits read as -1.
        {"go movetime 99999999999999999999", limits_with([](SearchLimits& l) { l.movetime = -0.001; })},
        // Only blanks separate tokens.
        {"go depth\t5", SearchLimits{}},
        {"go depth5", SearchLimits{}},
        {"go Depth 5", SearchLimits{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        expect_limits(parse(c.line), c.want);
    }
}

// A keyword needs a following token as its value, and trailing blanks do not make one. In "go
// depth wtime 3000" the word wtime is used up as the depth and reads as 0, so 3000 stands alone
// and white's time keeps its default.
TEST(GoLine, KeywordAsLastTokenIsIgnored) {
    struct Case {
        const char* line;
        SearchLimits want;
    };
    const Case cases[] = {
        {"go depth", SearchLimits{}},
        {"go depth ", SearchLimits{}},
        {"go wtime", SearchLimits{}},
        {"go btime", SearchLimits{}},
        {"go winc", SearchLimits{}},
        {"go binc", SearchLimits{}},
        {"go movestogo", SearchLimits{}},
        {"go movetime", SearchLimits{}},
        {"go wtime 1000 depth", limits_with([](SearchLimits& l) { l.time[WHITE] = 1.0; })},
        {"go depth 4 movetime   ", limits_with([](SearchLimits& l) { l.depth = 4; })},
        // A keyword right after a keyword is taken as its value.
        {"go depth wtime 3000", limits_with([](SearchLimits& l) { l.depth = 0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        expect_limits(parse(c.line), c.want);
    }
}

TEST(TimeBudget, Rows) {
    struct Case {
        std::string position;
        const char* go;
        int max_depth;
        // Seconds; -1 means that there is no time budget.
        double budget;
    };
    const std::string start = "position startpos";
    // The rows fix the precedence: depth, then infinite, then movetime, then the clock. A movetime
    // yields a third of itself. The clock yields (increment + time / d) / 3, where d is 80 less
    // half the listed moves, rounded down, and at least 20. After 20 moves d is 70, so 60 s plus 1
    // s gives about 0.62 s; after 119 it is 80 - 59 = 21, and 130 moves would give 15 but stay at
    // 20.
    const Case cases[] = {
        {start, "go depth 6", 6, -1.0},
        {start, "go depth 6 infinite movetime 3000 wtime 1000", 6, -1.0},
        {start, "go depth 0", 0, -1.0},
        {start, "go depth 256", 0, -1.0},
        {start, "go depth 100", 100, -1.0},
        {start, "go infinite", 50, -1.0},
        {start, "go infinite movetime 3000", 50, -1.0},
        {start, "go movetime 3000", 50, 1.0},
        {start, "go movetime 3000 wtime 1000 btime 1000", 50, 1.0},
        {start, "go movetime 0", 50, 0.0},
        {start, "go", 0, -1.0},
        {start, "go depth 255", 0, -1.0},
        {start, "go winc 1000 binc 1000", 0, -1.0},
        {start, "go wtime -1000 btime -1000", 0, -1.0},
        {start, "go movestogo 511", 0, -1.0},
        {start, "go movestogo 10", 50, (0.0 + -1.0 / 80) / 3},
        {start, "go wtime 60000 btime 60000", 50, (60.0 / 80) / 3},
        {shuffle_position(20), "go wtime 60000 btime 60000 winc 1000 binc 1000", 50, (1.0 + 60.0 / 70) / 3},
        {shuffle_position(119), "go wtime 60000 btime 60000 winc 1000 binc 500", 50, (0.5 + 60.0 / 21) / 3},
        {shuffle_position(120), "go wtime 60000 btime 60000 winc 1000 binc 1000", 50, (1.0 + 60.0 / 20) / 3},
        {shuffle_position(130), "go wtime 60000 btime 60000 winc 1000 binc 1000", 50, (1.0 + 60.0 / 20) / 3},
        // Black to move without a time of its own.
        {"position startpos moves e2e4", "go wtime 5000", 50, (0.0 + -1.0 / 80) / 3},
        {"position startpos moves e2e4", "go wtime 5000 winc 2000", 50, (0.0 + -1.0 / 80) / 3},
        {"position startpos moves e2e4", "go btime 8000 binc 2000", 50, (2.0 + 8.0 / 80) / 3},
    };
    ensure_keys();
    for (const Case& c : cases) {
        // Cut to 40 characters because the longest shuffle lists 130 moves.
        SCOPED_TRACE(c.position.substr(0, 40) + " / " + c.go);
        Board board{};
        testing::internal::CaptureStdout();
        position_command(board, c.position.c_str());
        // The command prints a warning when it rejects a move. Silence shows that the whole list
        // was played, without which the side to move and the move count below would be wrong.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const SearchLimits l = parse(c.go);
        // Both the side and the count are results of position_command, the count through the
        // global game_history, so this has to follow it. With 119 moves black is to move, which is
        // why that row uses binc.
        const TimeBudget t = compute_time_budget(l, board.side_to_move, game_history.game_key_count);
        EXPECT_EQ(t.max_depth, c.max_depth);
        EXPECT_DOUBLE_EQ(t.seconds, c.budget);
    }
}

// The difference in microseconds becomes seconds but never less than 0.01, which also covers a
// negative difference. The floor ends exactly at 10000: one microsecond more gives 0.010001.
TEST(Clock, ElapsedSecondsHasAFloor) {
    struct Case {
        int64_t start, now;
        double seconds;
    };
    const Case cases[] = {
        {0, 0, 0.01},
        {0, 4000, 0.01},
        {1000000, 1009999, 0.01},
        {0, 10000, 0.01},
        {0, 10001, 0.010001},
        {0, 2500000, 2.5},
        {5000000, 1000000, 0.01},           // a clock that went backwards
        {0, 5000000000000LL, 5000000.0},    // far beyond 32 bits of microseconds
        {-3000000, 3000000, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_DOUBLE_EQ(elapsed_seconds(SearchClock{c.start, c.now}), c.seconds);
    }
}

TEST(Clock, CountsProcessorMicroseconds) {
    // One thread busy for 60 ms of wall time uses at most that much processor time, and some.
    SearchClock clock{0, 0};
    read_clock(clock);
    // Saved now because the second read_clock overwrites the same field.
    const int64_t first = clock.now;
    const auto wall_start = std::chrono::steady_clock::now();
    // Volatile makes each addition a real load and store, so the loop keeps the processor busy.
    volatile unsigned sink = 0;
    while (std::chrono::steady_clock::now() - wall_start < std::chrono::milliseconds(60)) sink = sink + 1;
    // The wall interval lies inside the two clock reads, so the processor time may include a
    // little work outside it.
    const auto wall =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - wall_start);
    read_clock(clock);
    EXPECT_GE(first, 0);
    EXPECT_GT(clock.now, first);
    // The 20000 microseconds of slack allow for that extra work and for a coarse processor clock.
    EXPECT_LE(clock.now - first, wall.count() + 20000);
}
