# Windows x86: engine32.exe, built with MinGW-w64 (Debian: g++-mingw-w64-i686) and run under
# wine (wine32) for the profile and the tests. Linked statically: it needs no DLL of the
# compiler. SSE2 arithmetic as in the Linux engine32, so that the clock and speed figures round
# alike. Large-address-aware: a 32-bit program gets 4 GB of address space on 64-bit Windows (and
# under wine) instead of 2 GB, where the 768 MB block of the largest table (Hash 1024) seldom
# finds room.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
set(ENGINE_TARGET_BITS 32 CACHE STRING "" FORCE)
set(ENGINE32_OPTIONS "-msse2;-mfpmath=sse" CACHE STRING "" FORCE)
set(TARGET_LINK_OPTIONS "-Wl,--large-address-aware" CACHE STRING "" FORCE)
# Windows x86 keeps the stack only 4-byte aligned at a call; with g++'s default of 16, each
# function that holds an aligned local realigns its stack to 16 bytes, and with
# -mpreferred-stack-boundary=2 only as far as its locals need (8 bytes for the move's undo
# record): 0.7 % fewer instructions on bench. No loops turned into calls of memmove and memset
# (-fno-tree-loop-distribute-patterns): the C library's are msvcrt's (wine's), which cost more
# for a small block than the loop.
set(TARGET_COMPILE_OPTIONS "-mpreferred-stack-boundary=2;-fno-tree-loop-distribute-patterns" CACHE STRING "" FORCE)
set(ENGINES_ONLY ON CACHE BOOL "" FORCE)
