# Profile-guided optimisation of the engine code: a copy of the engine library is built with
# instrumentation, the bench and perft tools linked to it run once to record which branches and
# calls are hot, and the real library is then compiled with that profile. It changes nothing but
# the speed (the tests compare every output), and is on by default in Release builds. A cross
# build runs the training tools through its toolchain's emulator (wine, qemu).
option(PGO "Optimise the engine library with a profile of bench and perft runs (Release builds)" ON)

function(add_profile_guided_build bits)
  if(NOT PGO OR SANITIZE OR NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(core engine_core${bits})
  set(train ${core}_train)
  set(profile_dir ${CMAKE_BINARY_DIR}/pgo-profile${bits})
  # Profile files are named after the object's path below its target directory, so that the
  # instrumented and the real objects of one source share one file.
  set(train_prefix ${CMAKE_BINARY_DIR}/CMakeFiles/${train}.dir)
  set(real_prefix ${CMAKE_BINARY_DIR}/CMakeFiles/${core}.dir)

  add_library(${train} STATIC ${ENGINE_SOURCES})
  target_include_directories(${train} PUBLIC src)
  target_compile_options(${train} PRIVATE ${ENGINE_WARNINGS})
  target_compile_options(${train} PRIVATE -fprofile-generate=${profile_dir} -fprofile-update=single
                                          -fprofile-prefix-path=${train_prefix})
  target_link_options(${train} INTERFACE -fprofile-generate=${profile_dir})
  if(bits EQUAL 32)
    target_link_libraries(${train} PUBLIC target_i386)
  endif()
  foreach(tool bench perft)
    add_executable(${tool}${bits}_train tools/${tool}.cpp)
    target_link_libraries(${tool}${bits}_train PRIVATE ${train})
  endforeach()

  set(stamp ${profile_dir}/profile.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${profile_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${profile_dir}/run
    COMMAND ${CMAKE_COMMAND} -E chdir ${profile_dir}/run ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bench${bits}_train> 7
    COMMAND ${CMAKE_COMMAND} -E chdir ${profile_dir}/run ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:perft${bits}_train> 4
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS bench${bits}_train perft${bits}_train
    COMMENT "Recording the ${bits}-bit profile for profile-guided optimisation"
    VERBATIM)
  add_custom_target(pgo_profile${bits} DEPENDS ${stamp})
  add_dependencies(${core} pgo_profile${bits})
  target_compile_options(${core} PRIVATE -fprofile-use=${profile_dir} -fprofile-prefix-path=${real_prefix}
                                         -fprofile-correction -Wno-missing-profile)
endfunction()
