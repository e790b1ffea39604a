// The two clocks a search is measured by, both read in microseconds as signed 64-bit numbers on
// both builds: the processor time of the process, which the time budget and the per-iteration
// hard limit count, and the monotonic wall clock, which the deadline of a clock or movetime
// search counts (a GUI's clock runs on wall time, also while the engine waits for a processor).
#pragma once

#include <cstdint>

// Processor-time readings of the running iteration.
struct SearchClock {
    int64_t start;
    int64_t now;
};

extern SearchClock search_clock;

// Where the readings come from; tests put fakes here to cross large values without waiting.
using MicrosecondSource = int64_t (*)();
extern MicrosecondSource processor_time_source;
extern MicrosecondSource wall_time_source;

// The real sources: user and system time of the process, and the monotonic clock.
int64_t processor_time_micros();
int64_t wall_time_micros();
// seconds and nanoseconds of a clock reading as microseconds, in 64 bits on both builds.
int64_t timespec_micros(int64_t seconds, int64_t nanoseconds);

// Sets now to the processor time.
void read_clock(SearchClock& clock);
// (now - start) in seconds, never less than 0.01.
double elapsed_seconds(const SearchClock& clock);

// A wall-clock time that no deadline reaches.
constexpr int64_t no_deadline = INT64_MAX;
