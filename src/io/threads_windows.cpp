// Windows' own threads: MinGW's g++ with the win32 thread model has no std::thread.
#include "io/threads.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "io/thread_array.h"

namespace {

[[noreturn]] void fatal(const char* message) {
    std::fputs(message, stderr);
    std::exit(1);
}

// The slots of the ThreadArrays (thread_array.h), whose blocks a thread frees at its end.
constexpr int most_slots = 16;
unsigned slots[most_slots];
int slot_count = 0;

// Frees the calling thread's blocks.
void free_thread_blocks() {
    for (int i = 0; i < slot_count; ++i) {
        std::free(TlsGetValue(slots[i]));
        TlsSetValue(slots[i], nullptr);
    }
}

struct Started {
    ThreadStart start;
    void* argument;
};

DWORD WINAPI run_started(LPVOID parameter) {
    const Started started = *static_cast<Started*>(parameter);
    delete static_cast<Started*>(parameter);
    started.start(started.argument);
    free_thread_blocks();
    return 0;
}

}  // namespace

int most_threads() { return 1024; }

bool start_thread(ThreadHandle& handle, ThreadStart start, void* argument) {
    auto* started = new Started{start, argument};
    HANDLE thread = CreateThread(nullptr, 0, run_started, started, 0, nullptr);
    if (!thread) {
        delete started;
        handle.thread = nullptr;
        return false;
    }
    handle.thread = thread;
    return true;
}

void join_thread(ThreadHandle& handle) {
    if (!handle.thread) return;
    WaitForSingleObject(static_cast<HANDLE>(handle.thread), INFINITE);
    CloseHandle(static_cast<HANDLE>(handle.thread));
    handle.thread = nullptr;
}

// Slots are made while the program's globals are set up, before a second thread runs.
unsigned new_thread_slot() {
    const DWORD slot = TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES || slot_count == most_slots) fatal("no thread-local storage slot left\n");
    slots[slot_count++] = slot;
    return slot;
}

void* new_thread_block(unsigned slot, std::size_t bytes) {
    void* block = std::calloc(1, bytes);
    if (!block || !TlsSetValue(slot, block)) fatal("no memory for a thread's own array\n");
    return block;
}

void* expansion_slot_value(unsigned slot) { return TlsGetValue(slot); }
