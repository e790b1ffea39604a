# Windows x64: engine64.exe, built with MinGW-w64 (Debian: g++-mingw-w64-x86-64) and run under
# wine64 for the profile and the tests. Linked statically: it needs no DLL of the compiler.
# The search's hot functions take the System V calling convention (HOT_CALL, io/calling_convention.h),
# which GCC 12 accepts only without its forced realignment of the stack (-mno-stackrealign; the x64
# ABI keeps the stack 16-byte aligned at every call, so nothing needs it). No loops turned into
# calls of memset and memcpy (-fno-tree-loop-distribute-patterns): from a System V function each
# such call to the C library would pass into the Windows convention.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
set(ENGINE_TARGET_BITS 64 CACHE STRING "" FORCE)
set(TARGET_COMPILE_OPTIONS "-mno-stackrealign;-fno-tree-loop-distribute-patterns" CACHE STRING "" FORCE)
set(ENGINES_ONLY ON CACHE BOOL "" FORCE)
