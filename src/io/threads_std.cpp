/*
 * The handle owns a heap-allocated std::thread from start_thread until join_thread deletes it.
 */
#include "io/threads.h"

#include <new>
#include <system_error>
#include <thread>

int most_threads() { return 1024; }

bool start_thread(ThreadHandle& handle, ThreadStart start, void* argument) {
    try {
        handle.thread = new std::thread(start, argument);
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    handle.thread = nullptr;
    return false;
}

void join_thread(ThreadHandle& handle) {
    auto* thread = static_cast<std::thread*>(handle.thread);
    if (!thread) return;
    thread->join();
    // Only after the join, since destroying a joinable std::thread calls std::terminate.
    delete thread;
    // Makes a second join do nothing.
    handle.thread = nullptr;
}
