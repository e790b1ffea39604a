// An array that every thread has a copy of, zeroed when the thread first uses it (the evaluation's
// pawn cache): PER_THREAD_ARRAY(Type, name, count) declares it, name[i] is the calling thread's
// element i.
//
// Everywhere but on Windows it is a thread_local array. MinGW's g++ builds thread_local on
// emulated thread-local storage, where every access calls __emutls_get_address (some twenty
// instructions, and a call out of the search's calling convention) from each evaluation. There
// the array is a block of the heap whose address a slot of the thread's own TLS array (TlsAlloc)
// holds, read straight from the thread's information block: one load through the gs (x64) or fs
// (x86) segment. Threads started by start_thread (threads_windows.cpp) free their blocks at
// their end.
#pragma once

#include <cstddef>

#if defined(_WIN32) && defined(__GNUC__) && !defined(__clang__)

#include <intrin.h>

// A new TLS slot, for the process's life (a fatal error when there is none left).
unsigned new_thread_slot();
// The calling thread's block of the slot: a zeroed block of the size, made now (a fatal error
// when there is no memory for it).
void* new_thread_block(unsigned slot, std::size_t bytes);
// The value of a slot of 64 or more (TlsGetValue), whose values lie outside the information block.
void* expansion_slot_value(unsigned slot);

template <class Type, std::size_t count>
struct ThreadArray {
    unsigned slot = new_thread_slot();

    Type& operator[](std::size_t i) const {
        // The first 64 slots' values are an array of the thread information block.
        void* block;
        if (slot < 64) {
#ifdef _WIN64
            block = reinterpret_cast<void*>(__readgsqword(0x1480 + 8 * slot));
#else
            block = reinterpret_cast<void*>(__readfsdword(0xE10 + 4 * slot));
#endif
        } else {
            block = expansion_slot_value(slot);
        }
        if (__builtin_expect(block == nullptr, 0)) block = new_thread_block(slot, sizeof(Type) * count);
        return static_cast<Type*>(block)[i];
    }
};

#define PER_THREAD_ARRAY(Type, name, count) ThreadArray<Type, count> name

#else

#define PER_THREAD_ARRAY(Type, name, count) thread_local Type name[count]

#endif
