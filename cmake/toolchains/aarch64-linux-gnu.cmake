# Linux arm64: engine64, built with Debian's g++-aarch64-linux-gnu, linked statically so that
# qemu-aarch64 runs it (profile, tests) without the target's libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(ENGINE_TARGET_BITS 64 CACHE STRING "" FORCE)
set(ENGINES_ONLY ON CACHE BOOL "" FORCE)
# The Debian packages made by cpack (cmake/install.cmake).
set(ENGINE_DEB_ARCHITECTURE arm64 CACHE STRING "" FORCE)
