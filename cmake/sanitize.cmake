# Sanitizer build: configure with -DSANITIZE=ON to build every target (both engines, the tools,
# the unit tests and GoogleTest) with AddressSanitizer and UndefinedBehaviorSanitizer. Every
# report ends the program with an error, so any report fails the test that ran into it.
option(SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(SANITIZE)
  set(SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  # Line tables are enough for the reports' stacks and cost a fraction of full debug information.
  set(SANITIZE_COMPILE_FLAGS ${SANITIZE_FLAGS} -g1)

  # The 32-bit runtimes (lib32asan8, lib32ubsan1) come with Debian's g++-multilib. Without them
  # only the 64-bit targets are sanitized.
  include(CheckCXXSourceCompiles)
  include(CMakePushCheckState)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS "-m32 -fsanitize=address,undefined")
  set(CMAKE_REQUIRED_LINK_OPTIONS -m32 -fsanitize=address,undefined)
  check_cxx_source_compiles("int main() { return 0; }" SANITIZE_32BIT_RUNTIME)
  cmake_pop_check_state()

  if(SANITIZE_32BIT_RUNTIME)
    add_compile_options(${SANITIZE_COMPILE_FLAGS})
    add_link_options(${SANITIZE_FLAGS})
  else()
    message(WARNING "no 32-bit sanitizer runtime (g++-multilib): only the 64-bit targets are sanitized")
    # Applied once every target exists, to the compiled ones; the 32-bit targets are the ones
    # named with 32 (engine32, engine_core32, perft32, unit_tests32, ...).
    function(sanitize_64bit_targets)
      foreach(dir ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target ${targets})
          get_target_property(type ${target} TYPE)
          if(type MATCHES "EXECUTABLE|LIBRARY" AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT target MATCHES "32($|_)")
            target_compile_options(${target} PRIVATE ${SANITIZE_COMPILE_FLAGS})
            target_link_options(${target} PRIVATE ${SANITIZE_FLAGS})
          endif()
        endforeach()
      endforeach()
    endfunction()
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sanitize_64bit_targets)
  endif()
endif()

# ThreadSanitizer build: configure with -DSANITIZE_THREAD=ON (and without SANITIZE, which it
# cannot be combined with) to build everything with -fsanitize=thread: zelvan's threads then run
# under the race detector (tests/zelvan_threads.py; tools/test.sh builds build-tsan/ for it).
option(SANITIZE_THREAD "Build everything with ThreadSanitizer" OFF)
if(SANITIZE_THREAD)
  if(SANITIZE)
    message(FATAL_ERROR "SANITIZE and SANITIZE_THREAD cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=thread)
endif()
