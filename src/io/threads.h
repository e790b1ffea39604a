// Threads beside the one that reads the input: zelvan's helper threads. Where the platform runs
// none (the WebAssembly module, built without threads: threads_none.cpp) most_threads is 1 and
// no thread starts; elsewhere the standard library's threads (threads_std.cpp).
#pragma once

// The most threads a search may run, the one that reads the input included.
int most_threads();

// A thread running start(argument), until join_thread.
using ThreadStart = void (*)(void* argument);
struct ThreadHandle {
    void* thread = nullptr;
};
// false when the thread could not be started (the handle stays empty).
bool start_thread(ThreadHandle& handle, ThreadStart start, void* argument);
// Waits for the thread's end; nothing for an empty handle.
void join_thread(ThreadHandle& handle);
