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
  # The link-time inliner stops once the whole program has grown by inline-unit-growth percent
  # (40 by default). The 32-bit target's size estimates count every 64-bit operation as two or
  # more instructions, so with a low limit it stops before all of the search's calls to make,
  # unmake, the key update and the attack tests are inlined, and which of them stay calls then
  # changes with unrelated code. 200 % inlines them all. The limit is taken from the compile
  # options, not the link options.
  target_compile_options(engine_core${bits} PRIVATE -flto=auto -ffat-lto-objects --param=inline-unit-growth=200)
  # zelvan's own sources too, its main with them: MinGW's stdio.h defines printf inline in each
  # file, and the copy of an object compiled for the link-time optimiser clashes at the link with
  # that of an ordinary object (Windows x86).
  if(bits EQUAL ZELVAN_BITS)
    target_compile_options(zelvan_protocol PRIVATE -flto=auto -ffat-lto-objects --param=inline-unit-growth=200)
    target_compile_options(zelvan PRIVATE -flto=auto -ffat-lto-objects --param=inline-unit-growth=200)
  endif()
  foreach(target ${ARGN})
    target_link_options(${target} PRIVATE -flto=auto)
  endforeach()
endfunction()
