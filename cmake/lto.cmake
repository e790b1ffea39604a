# Link-time optimisation of the engines and the bench: the engine library's objects carry both
# their intermediate code and ordinary machine code (fat objects), so the engines and the bench
# are optimised across files at link time (the search then inlines the move ordering, the table
# probes and the key update), while perft and the unit tests link the ordinary code. Perft runs
# faster without it (its hot loop is already in one file).
option(LTO "Link-time optimisation of the engines and the bench (Release builds)" ON)

function(add_link_time_optimisation bits)
  if(NOT LTO OR SANITIZE OR NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  target_compile_options(engine_core${bits} PRIVATE -flto=auto -ffat-lto-objects)
  foreach(target ${ARGN})
    target_link_options(${target} PRIVATE -flto=auto)
  endforeach()
endfunction()
