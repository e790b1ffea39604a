// The clocks a search is measured by, the wall-clock deadline of clock and movetime searches, and
// what a search cut off by it prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "hash/hash_table.h"
#include "hash/game_history.h"
#include "search/time.h"
#include "search/control.h"
#include "search/ordering.h"
#include "search/pv.h"
#include "search/root.h"
#include "test_support.h"
#include "uci/go.h"
#include "session/session.h"

namespace {

// Clock readings that the tests set by hand.
int64_t fake_processor_now = 0;
int64_t fake_wall_now = 0;
int64_t fake_processor_time() { return fake_processor_now; }
int64_t fake_wall_time() { return fake_wall_now; }

class FakeClocks : public testing::Test {
protected:
    void SetUp() override {
        processor_time_source = fake_processor_time;
        wall_time_source = fake_wall_time;
    }
    void TearDown() override {
        processor_time_source = processor_time_micros;
        wall_time_source = wall_time_micros;
        session.search = SearchState{};  // a cut-off capture search leaves its node count spent
    }
};

TEST(Clock, ReadingsAreSixtyFourBitMicroseconds) {
    // 2147.483648 s is one past the largest 32-bit count of microseconds, 4294.967296 s one past
    // the largest unsigned one: a 32-bit product would wrap there.
    EXPECT_EQ(timespec_micros(2147, 483648000), 2147483648LL);
    EXPECT_EQ(timespec_micros(4294, 967296999), 4294967296LL);
    EXPECT_EQ(timespec_micros(100000, 1999), 100000000001LL);
    EXPECT_EQ(timespec_micros(0, 999), 0);
}

TEST_F(FakeClocks, HardLimitHoldsAcrossTheThirtyTwoBitWrap) {
    // An iteration that starts just before 2^31 microseconds of processor time and runs on past
    // it: a 32-bit clock would read a negative time there, clamped to 0.01 s, and never stop it.
    session.search.control.time_limit = 1.0;
    fake_processor_now = 2147000000;
    read_clock(session.search.control.clock);
    session.search.control.clock.start = session.search.control.clock.now;
    struct Step {
        int64_t now;
        uint8_t stop;
    };
    const Step steps[] = {{2147400000, 0}, {2147483647, 0}, {2147483648, 0}, {2147900000, 0}, {2148000001, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        session.search.control.stop = 0;
        fake_processor_now = step.now;
        poll_input_and_clock(session.search.control);
        EXPECT_EQ(session.search.control.stop, step.stop);
    }
}

TEST_F(FakeClocks, DeadlineStopsAtItsTimeAndNoDeadlineNever) {
    session.search.control.time_limit = 0;
    fake_processor_now = 0;
    struct Step {
        int64_t deadline, now;
        uint8_t stop;
    };
    const Step steps[] = {
        {5000000, 4999999, 0},
        {5000000, 5000000, 1},
        {5000000, 9000000, 1},
        {no_deadline, INT64_MAX - 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        session.search.control.stop = 0;
        session.search.control.deadline = step.deadline;
        fake_wall_now = step.now;
        check_deadline(session.search.control);
        EXPECT_EQ(session.search.control.stop, step.stop);
        session.search.control.stop = 0;
        poll_input_and_clock(session.search.control);
        EXPECT_EQ(session.search.control.stop, step.stop);
    }
}

SearchLimits limits_of(const std::string& line) {
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    return parse_go_line(text.data());
}

TEST(Deadline, AllowanceOfEachLimit) {
    struct Case {
        const char* line;
        Colour side;
        int64_t micros;
    };
    const Case cases[] = {
        {"go movetime 1000", WHITE, 995000},  // the 5 ms margin
        {"go movetime 1000", BLACK, 995000},
        {"go movetime 10", WHITE, 7500},  // at most a quarter of the time
        {"go movetime 1", WHITE, 750},
        {"go depth 14 movetime 100", WHITE, 95000},
        {"go movetime 0", WHITE, no_deadline},
        {"go movetime -1000", WHITE, no_deadline},
        {"go infinite movetime 100", WHITE, no_deadline},  // only stop ends an infinite search
        {"go wtime 1000 btime 1000 winc 1000 binc 1000", WHITE, 900000},  // the 100 ms margin
        {"go wtime 200 btime 200 winc 200 binc 200", WHITE, 100000},
        {"go wtime 100 btime 100 winc 100 binc 100", BLACK, 25000},  // the margin is at most 3/4
        {"go wtime 30 btime 30 winc 30 binc 30", WHITE, 7500},
        {"go wtime 10000 btime 10000 winc 100 binc 100", WHITE, 5100000},  // half the time plus the increment
        {"go wtime 10000 btime 2000", BLACK, 1000000},                     // black's own time counts
        {"go wtime 5000", BLACK, no_deadline},                             // none for the side to move
        // An empty clock with an increment: the increment less 100 ms, the margin at most 3/4.
        {"go wtime 0 btime 0 winc 100 binc 100", WHITE, 25000},
        {"go wtime 0 btime 0 winc 30 binc 30", BLACK, 7500},
        {"go wtime 0 btime 0 winc 5000 binc 5000", WHITE, 4900000},
        {"go wtime -50 btime -50 winc 1000 binc 1000", WHITE, 900000},
        {"go wtime 5000 btime 0 winc 0 binc 1000", BLACK, 900000},  // black's own clock and increment
        {"go wtime 0 btime 5000 winc 0 binc 1000", WHITE, no_deadline},  // no increment of its own
        {"go wtime -1000 btime -1000 winc 1000 binc 1000", WHITE, no_deadline},  // -1000 reads as not given
        {"go winc 5000 binc 5000", WHITE, no_deadline},  // no clock at all: the search has depth 0
        {"go wtime -500 btime 100", WHITE, no_deadline},
        {"go wtime x", WHITE, no_deadline},
        {"go movestogo 10", WHITE, no_deadline},
        {"go depth 6", WHITE, no_deadline},
        {"go wtime 1000 movetime 100", WHITE, 95000},  // the earlier of the two
        {"go wtime 400 movetime 1000", WHITE, 200000},  // half of 400 ms, no increment
        {"go wtime 100 movetime 1000", WHITE, 25000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(search_allowance(limits_of(c.line), c.side), c.micros);
    }
}

// Whole searches cut off by a deadline that has already passed when they start: the checks every
// 256 horizon nodes and every 4096 capture-search nodes then stop them at their first look.
class CutOffSearch : public FakeClocks {
protected:
    void SetUp() override {
        FakeClocks::SetUp();
        ensure_keys();
        allocate_hash_table(hash_table);
        clear_hash_table(hash_table);
        hash_table.age = 1;
        session.search = SearchState{};
        game_history.game_key_count = 0;
        fake_wall_now = 1000;
        fake_processor_now = 0;
    }

    // The printed lines of a search on a 60 s clock whose deadline is the given time: its go line
    // read that clock's allowance earlier.
    std::vector<std::string> search(const char* fen, int64_t deadline) {
        board = board_from_fen(fen);
        testing::internal::CaptureStdout();
        SearchLimits limits;
        limits.time[WHITE] = limits.time[BLACK] = 60.0;
        limits.read_at = deadline - search_allowance(limits, board.side_to_move);
        exact_search(session.search, board, limits);
        std::istringstream out(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        return lines;
    }

    static bool starts(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

    Board board{};
};

TEST_F(CutOffSearch, StopInTheFirstRootMovePlaysTheFirstLegalMove) {
    // The capture search of the first root move's reply alone takes more than 4096 nodes.
    session.search.carried.lines.best.moves[0] = 0;  // the previous search's line: a1a1, which this position must not print
    session.search.carried.lines.best.length = 1;
    const auto lines = search("qqqqkqqq/qqqqqqqq/8/8/8/8/QQQQQQQQ/QQQQKQQQ w - - 0 1", 0);
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(starts(lines.front(), "info currmove "));
    const std::string first_move = lines.front().substr(14, 4);
    for (const std::string& line : lines) {
        EXPECT_FALSE(starts(line, "info  nps")) << line;  // no iteration counted a move
        EXPECT_FALSE(starts(line, "ERROR")) << line;
    }
    EXPECT_EQ(lines.back(), "bestmove " + first_move);
}

TEST_F(CutOffSearch, StoppedIterationKeepsTheLastCountedBestMove) {
    // The start position stops at its 256th horizon node, in the second or third iteration; the
    // stopped iteration's cut-off moves (their score 0 is better than any real one for black
    // here) never replace the best move found before the stop.
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/4P3/2N5/PPPP1PPP/R1BQKB2 w Qkq - 0 1",
        "r1bqkb2/pppp1ppp/2n5/4p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R b KQq - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        clear_hash_table(hash_table);
        const auto lines = search(fen, 0);
        std::string last_iteration;
        for (const std::string& line : lines) {
            EXPECT_FALSE(starts(line, "ERROR")) << line;
            if (starts(line, "info  nps")) last_iteration = line;
        }
        ASSERT_FALSE(last_iteration.empty());
        const std::string pv = last_iteration.substr(last_iteration.find(" pv ") + 4, 4);
        EXPECT_EQ(lines.back(), "bestmove " + pv);
    }
}

TEST_F(CutOffSearch, IterationsTooSmallToReachACheckStopAtTheNextIteration) {
    // King and pawn against king: the first iterations count far fewer than 1024 nodes, so only
    // the test between iterations sees the deadline.
    const auto lines = search("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 0);
    int iterations = 0;
    for (const std::string& line : lines) {
        if (starts(line, "info  nps")) ++iterations;
        EXPECT_FALSE(starts(line, "ERROR")) << line;
    }
    EXPECT_EQ(iterations, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(starts(lines.back(), "bestmove e")) << lines.back();
}

}  // namespace
