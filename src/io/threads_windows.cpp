// Windows' own threads: MinGW's g++ with the win32 thread model has no std::thread.
#include "io/threads.h"

#include <windows.h>

namespace {

struct Started {
    ThreadStart start;
    void* argument;
};

DWORD WINAPI run_started(LPVOID parameter) {
    const Started started = *static_cast<Started*>(parameter);
    delete static_cast<Started*>(parameter);
    started.start(started.argument);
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
