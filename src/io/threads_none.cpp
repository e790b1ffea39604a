/*
 * Every start fails and empties the handle, so joining never waits.
 */
#include "io/threads.h"

int most_threads() { return 1; }

bool start_thread(ThreadHandle& handle, ThreadStart, void*) {
    handle.thread = nullptr;
    return false;
}

void join_thread(ThreadHandle& handle) { handle.thread = nullptr; }
