// The platform layer on POSIX systems (Linux and the like).
#include "io/platform.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

void prepare_platform_streams() {}

bool input_ready() {
    // select over descriptors 0 to 15, standard input alone in the set.
    fd_set read_set;
    FD_ZERO(&read_set);
    FD_SET(0, &read_set);
    timeval no_wait{0, 0};
    if (select(16, &read_set, nullptr, nullptr, &no_wait) < 0) return false;
    return FD_ISSET(0, &read_set);
}

std::size_t read_input(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(0, buffer, size);
        if (n > 0) return static_cast<std::size_t>(n);
        if (n < 0 && errno == EINTR) continue;
        return 0;
    }
}

bool carriage_return_ends_lines() { return false; }

// clock() would do for the processor time, but on a 32-bit build its clock_t is 32 bits wide
// and wraps after 2147 s of processor time, which a long analysis or a few games in one process
// reach; clock_gettime gives whole seconds and nanoseconds on every build.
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

FileHandle open_append_file(const char* name) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return fd < 0 ? no_file : fd;
}

void close_file(FileHandle file) {
    if (file != no_file) ::close(static_cast<int>(file));
}
