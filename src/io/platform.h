// What the engine needs from the operating system, one implementation per platform
// (platform_posix.cpp, platform_windows.cpp; CMake builds the one of the target). Everything
// else in io/ and above is the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets up standard output before anything is written: every byte written as it is (a line ends in
// a line feed alone on every platform).
void prepare_platform_streams();

// Whether standard input has bytes to read, or its end, so that read_input would not wait. Asked
// with a zero timeout; a failed test counts as nothing waiting.
bool input_ready();

// Reads at most size bytes of standard input, waiting until there is at least one: the number
// read, or 0 at the end of input or on an error.
std::size_t read_input(char* buffer, std::size_t size);

// Whether a carriage return directly before the line feed belongs to the line end (where GUIs
// write CR LF) instead of to the line's text.
bool carriage_return_ends_lines();

// User and system time of the process, and a monotonic wall clock, in microseconds as signed
// 64-bit numbers on every build.
int64_t processor_time_micros();
int64_t wall_time_micros();
// seconds and nanoseconds of a clock reading as microseconds, in 64 bits on every build.
inline int64_t timespec_micros(int64_t seconds, int64_t nanoseconds) { return seconds * 1000000 + nanoseconds / 1000; }

// A file opened for appending, created when missing, in the working directory, and kept from the
// programs this one starts; no_file when it cannot be opened.
using FileHandle = intptr_t;
constexpr FileHandle no_file = -1;
FileHandle open_append_file(const char* name);
void close_file(FileHandle file);
