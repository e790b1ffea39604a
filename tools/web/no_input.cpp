// The platform layer of the bench built without Asyncify (bench-web-noyield): no input ever
// waits or can be read, so that its time against bench-web's is what the yielding poll costs.
#include "io/platform.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

void prepare_platform_streams() {}
bool input_ready() { return false; }
std::size_t read_input(char*, std::size_t) { return 0; }
bool carriage_return_ends_lines() { return false; }
int64_t processor_time_micros() { return wall_time_micros(); }
int64_t wall_time_micros() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

FileHandle open_append_file(const char* name) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return fd < 0 ? no_file : fd;
}

void close_file(FileHandle file) {
    if (file != no_file) ::close(static_cast<int>(file));
}
