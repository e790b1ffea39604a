# Linux armhf: engine32, built with Debian's g++-arm-linux-gnueabihf, linked statically so that
# qemu-arm runs it (profile, tests) without the target's libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
set(ENGINE_TARGET_BITS 32 CACHE STRING "" FORCE)
set(ENGINE32_OPTIONS "" CACHE STRING "" FORCE)
set(ENGINES_ONLY ON CACHE BOOL "" FORCE)
# The Debian packages made by cpack (cmake/install.cmake).
set(ENGINE_DEB_ARCHITECTURE armhf CACHE STRING "" FORCE)
