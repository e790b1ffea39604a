#include "search/clock.h"

#include <ctime>

SearchClock search_clock;

int64_t timespec_micros(int64_t seconds, int64_t nanoseconds) { return seconds * 1000000 + nanoseconds / 1000; }

// clock() would do for the processor time, but on the 32-bit build its clock_t is 32 bits wide
// and wraps after 2147 s of processor time, which a long analysis or a few games in one process
// reach; clock_gettime gives whole seconds and nanoseconds on both builds.
int64_t processor_time_micros() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return timespec_micros(now.tv_sec, now.tv_nsec);
}

int64_t wall_time_micros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return timespec_micros(now.tv_sec, now.tv_nsec);
}

MicrosecondSource processor_time_source = processor_time_micros;
MicrosecondSource wall_time_source = wall_time_micros;

void read_clock(SearchClock& clock) { clock.now = processor_time_source(); }

double elapsed_seconds(const SearchClock& clock) {
    volatile double quotient = static_cast<double>(clock.now - clock.start) / 1000000.0;  // rounded alike on x87
    const double seconds = quotient;
    return seconds < 0.01 ? 0.01 : seconds;
}
