// The platform layer on Windows (built with MinGW-w64).
#include "io/platform.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

HANDLE standard_input() { return GetStdHandle(STD_INPUT_HANDLE); }

// A console in line mode hands out its input only when a line has been typed: it is ready once
// its queued events hold a key press of Enter. Other events (mouse, focus, window size) and the
// keys of a line still being typed leave it waiting.
bool console_line_typed(HANDLE console) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(console, &count) || count == 0) return false;
    INPUT_RECORD events[128];
    DWORD read = 0;
    if (!PeekConsoleInputA(console, events, count < 128 ? count : 128, &read)) return false;
    for (DWORD i = 0; i < read; ++i) {
        const INPUT_RECORD& event = events[i];
        if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown && event.Event.KeyEvent.uChar.AsciiChar == '\r')
            return true;
    }
    return false;
}

}  // namespace

namespace {

// Where PeekNamedPipe cannot look into the pipe (wine gives a program the POSIX pipe it was
// started with, on which the call fails with ERROR_NOT_SUPPORTED), a thread of its own reads the
// pipe ahead into a queue, and the readiness test looks at the queue. It holds at most
// queue_limit bytes ahead, as a pipe holds a bounded amount before its writer waits.
struct ReadAhead {
    CRITICAL_SECTION lock;
    HANDLE arrived;  // set while the queue has bytes or the input has ended
    HANDLE room;     // set while the queue has room
    std::string queue;
    bool ended = false;
    bool running = false;
};
ReadAhead read_ahead;
constexpr std::size_t queue_limit = 1 << 20;

DWORD WINAPI read_ahead_thread(void*) {
    const HANDLE input = standard_input();
    static char chunk[1 << 16];  // a pipe's whole content in one read, as read_input takes it
    for (;;) {
        WaitForSingleObject(read_ahead.room, INFINITE);
        DWORD read = 0;
        const bool read_some = ReadFile(input, chunk, sizeof chunk, &read, nullptr) && read > 0;
        EnterCriticalSection(&read_ahead.lock);
        if (read_some) {
            read_ahead.queue.append(chunk, read);
            if (read_ahead.queue.size() >= queue_limit) ResetEvent(read_ahead.room);
        } else {
            read_ahead.ended = true;
        }
        SetEvent(read_ahead.arrived);
        LeaveCriticalSection(&read_ahead.lock);
        if (!read_some) return 0;
    }
}

void start_read_ahead() {
    InitializeCriticalSection(&read_ahead.lock);
    read_ahead.arrived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    read_ahead.room = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    read_ahead.running = true;
    const HANDLE thread = CreateThread(nullptr, 0, read_ahead_thread, nullptr, 0, nullptr);
    if (thread) {
        CloseHandle(thread);
    } else {
        read_ahead.ended = true;  // no way to read the input without waiting
        SetEvent(read_ahead.arrived);
    }
}

bool read_ahead_ready() {
    EnterCriticalSection(&read_ahead.lock);
    const bool ready = !read_ahead.queue.empty() || read_ahead.ended;
    LeaveCriticalSection(&read_ahead.lock);
    return ready;
}

std::size_t take_read_ahead(char* buffer, std::size_t size) {
    WaitForSingleObject(read_ahead.arrived, INFINITE);
    EnterCriticalSection(&read_ahead.lock);
    const std::size_t n = size < read_ahead.queue.size() ? size : read_ahead.queue.size();
    read_ahead.queue.copy(buffer, n);
    read_ahead.queue.erase(0, n);
    if (read_ahead.queue.empty() && !read_ahead.ended) ResetEvent(read_ahead.arrived);
    if (read_ahead.queue.size() < queue_limit) SetEvent(read_ahead.room);
    LeaveCriticalSection(&read_ahead.lock);
    return n;
}

// Whether standard input is a pipe that PeekNamedPipe cannot look into. A pipe whose writer has
// gone fails the test with ERROR_BROKEN_PIPE, which tells that its end is there to be read.
bool pipe_without_peek(HANDLE input) {
    if (input == nullptr || input == INVALID_HANDLE_VALUE || GetFileType(input) != FILE_TYPE_PIPE) return false;
    DWORD available = 0;
    return !PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) && GetLastError() != ERROR_BROKEN_PIPE;
}

}  // namespace

void prepare_platform_streams() {
    // The C runtime writes a line feed as CR LF in text mode; the replies end in a line feed alone.
    _setmode(_fileno(stdout), _O_BINARY);
    // Such a pipe is read ahead from the start, before the first line: every byte then passes
    // through the queue, which holds what the pipe held as soon as the thread has read it. Started
    // only at a search's first readiness test, the queue was still empty there while the pipe
    // already held the next line or its end (select on POSIX sees them): that poll read nothing,
    // and a search that input lines stop or end went on for one more poll than on POSIX.
    if (!read_ahead.running && pipe_without_peek(standard_input())) start_read_ahead();
}

bool input_ready() {
    if (read_ahead.running) return read_ahead_ready();
    const HANDLE input = standard_input();
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
    switch (GetFileType(input)) {
    case FILE_TYPE_PIPE: {
        // How every GUI starts an engine. A pipe whose writer has gone fails the test with
        // ERROR_BROKEN_PIPE: its end is there to be read, as select marks it on POSIX.
        DWORD available = 0;
        if (PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return available > 0;
        if (GetLastError() == ERROR_BROKEN_PIPE) return true;
        // The input was not prepared (a test calls this directly): read ahead from here on.
        start_read_ahead();
        return read_ahead_ready();
    }
    case FILE_TYPE_CHAR: {
        DWORD mode = 0;
        if (GetConsoleMode(input, &mode)) return console_line_typed(input);
        return true;  // the NUL device and the like never wait
    }
    default:
        // A redirected file: a read never waits, and at its end it reads the end, which an
        // infinite search must see (as select marks a file readable at its end on POSIX).
        return true;
    }
}

std::size_t read_input(char* buffer, std::size_t size) {
    if (read_ahead.running) return take_read_ahead(buffer, size);
    const HANDLE input = standard_input();
    const DWORD wanted = size < 0x10000 ? static_cast<DWORD>(size) : 0x10000;
    DWORD read = 0;
    // A pipe whose writer has gone reads as an error (ERROR_BROKEN_PIPE): the end of input.
    if (!ReadFile(input, buffer, wanted, &read, nullptr)) return 0;
    return read;
}

bool carriage_return_ends_lines() { return true; }

namespace {

int64_t filetime_micros(const FILETIME& time) {
    const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<int64_t>(ticks / 10);  // 100 ns ticks
}

}  // namespace

// clock() of the Windows C runtime counts wall time since the start; the time budget is
// processor time, as on POSIX.
int64_t processor_time_micros() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return filetime_micros(kernel) + filetime_micros(user);
}

int64_t wall_time_micros() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const int64_t ticks = static_cast<int64_t>(now.QuadPart);
    // Whole seconds and the rest apart, so that ticks times a million cannot overflow.
    return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

FileHandle open_append_file(const char* name) {
    // Not inherited by child processes (no security attributes), as O_CLOEXEC on POSIX.
    const HANDLE file = CreateFileA(name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? no_file : reinterpret_cast<FileHandle>(file);
}

void close_file(FileHandle file) {
    if (file != no_file) CloseHandle(reinterpret_cast<HANDLE>(file));
}
