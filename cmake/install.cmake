# Installation and the Debian packages.
#
# `cmake --install build [--prefix P]` puts engine64, engine32 and zelvan into P/games (Debian keeps the
# programs of its chess engines in /usr/games; ENGINE_INSTALL_GAMESDIR changes the directory, e.g.
# to bin) and the manual page into P/share/man/man6. `cpack -G DEB` in the build directory makes
# two packages with the prefix /usr:
#   zelvan-engine    /usr/games/engine64 and /usr/games/zelvan (the same engine with the protocol
#                    GUIs expect) and their manual pages; needs only the C library;
#   zelvan-engine32  /usr/games/engine32 and the same page under that name; needs the i386
#                    C runtime (libc6-i386, lib32gcc-s1 on amd64), which a user of engine64
#                    need not install.
# Each package's Depends line comes from dpkg-shlibdeps (package dpkg-dev), which reads the
# libraries the binary links against.

include(GNUInstallDirs)

set(ENGINE_INSTALL_GAMESDIR "games" CACHE STRING
    "Directory for engine64 and engine32, relative to the prefix (Debian: games; or bin)")
set(ENGINE_PACKAGE_VERSION "0.1.0" CACHE STRING "Version of the Debian packages")
set(ENGINE_PACKAGE_MAINTAINER "Zelvan developers <zelvan@localhost>" CACHE STRING
    "Maintainer field of the Debian packages")

# Without the 32-bit toolchain (ENGINE_BITS is then 64 alone) only engine64 and its package. A
# cross build for Linux on ARM (cmake/toolchains/) installs and packages its one engine, for the
# Debian architecture its toolchain names (ENGINE_DEB_ARCHITECTURE: arm64, armhf).
set(engine_programs)
foreach(bits ${ENGINE_BITS})
  list(APPEND engine_programs engine${bits})
  install(TARGETS engine${bits} RUNTIME DESTINATION "${ENGINE_INSTALL_GAMESDIR}" COMPONENT engine${bits})
endforeach()
# One package per exact program; zelvan goes into the package of the engine whose library it is
# built from: engine64's, or engine32's in a cross build for armhf.
set(engine_components ${engine_programs})
set(zelvan_component engine${ZELVAN_BITS})
list(APPEND engine_programs zelvan)
install(TARGETS zelvan RUNTIME DESTINATION "${ENGINE_INSTALL_GAMESDIR}" COMPONENT ${zelvan_component})

# The manual page, compressed as Debian keeps manual pages; each package carries it under its
# program's name, so that `man engine32` works without the other package.
find_program(ENGINE_GZIP gzip REQUIRED)
set(engine_man_dir "${CMAKE_CURRENT_BINARY_DIR}/man")
set(engine_man_pages)
foreach(name ${engine_programs})
  set(component ${name})
  if(name STREQUAL "zelvan")
    set(component ${zelvan_component})
  endif()
  add_custom_command(
    OUTPUT "${engine_man_dir}/${name}.6.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${engine_man_dir}"
    COMMAND ${ENGINE_GZIP} -9 -n -c "${CMAKE_CURRENT_SOURCE_DIR}/docs/engine64.6"
            > "${engine_man_dir}/${name}.6.gz"
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/docs/engine64.6"
    COMMENT "Compressing the manual page ${name}.6"
    VERBATIM)
  list(APPEND engine_man_pages "${engine_man_dir}/${name}.6.gz")
  install(FILES "${engine_man_dir}/${name}.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6"
          COMPONENT ${component})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${engine_man_pages})

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zelvan-engine")
set(CPACK_PACKAGE_VERSION "${ENGINE_PACKAGE_VERSION}")
set(CPACK_PACKAGE_CONTACT "${ENGINE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_COMPONENTS_ALL ${engine_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ENGINE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# engine32's libraries as the package libc6-i386 holds them (/lib32), also where the multiarch
# libc6:i386 (which wine32 brings) holds the same libraries in /lib/i386-linux-gnu: that package
# is not one an amd64 package could depend on.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS /lib32 /usr/lib32)
if(ENGINE_DEB_ARCHITECTURE)
  # Linked statically (cmake/toolchains/): the binary needs no library of the target.
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${ENGINE_DEB_ARCHITECTURE}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
endif()
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack_project.cmake")
set(CPACK_DEBIAN_ENGINE64_PACKAGE_NAME "zelvan-engine")
set(CPACK_DEBIAN_ENGINE32_PACKAGE_NAME "zelvan-engine32")
# The first line of a description is the package's summary.
string(CONCAT CPACK_COMPONENT_ENGINE64_DESCRIPTION
    "UCI chess engine (x86-64)\n"
    "A single-threaded alpha-beta chess engine over bitboards. It speaks the\n"
    "Universal Chess Interface and plays in xboard (through polyglot),\n"
    "gnome-chess, PyChess, Scid, ChessX and match managers. This package\n"
    "holds engine64, the x86-64 build, and zelvan, the same engine with the\n"
    "options and info lines GUIs expect (MultiPV, ponder, time, hashfull).")
string(CONCAT CPACK_COMPONENT_ENGINE32_DESCRIPTION
    "UCI chess engine (i386 build)\n"
    "engine32, the 32-bit x86 build of the engine in zelvan-engine: it plays\n"
    "the same moves with the same scores and node counts, more slowly. It runs\n"
    "on amd64 with the i386 C runtime.")
if(ENGINE_DEB_ARCHITECTURE STREQUAL "arm64")
  string(CONCAT CPACK_COMPONENT_ENGINE64_DESCRIPTION
      "UCI chess engine (arm64)\n"
      "A single-threaded alpha-beta chess engine over bitboards. It speaks the\n"
      "Universal Chess Interface and plays in xboard (through polyglot),\n"
      "gnome-chess, PyChess, Scid and match managers. This package holds\n"
      "engine64, the 64-bit ARM build, and zelvan, the same engine with the\n"
      "options and info lines GUIs expect, both linked statically.")
elseif(ENGINE_DEB_ARCHITECTURE STREQUAL "armhf")
  string(CONCAT CPACK_COMPONENT_ENGINE32_DESCRIPTION
      "UCI chess engine (armhf build)\n"
      "engine32, the 32-bit ARM build of the engine in zelvan-engine: it plays\n"
      "the same moves with the same scores and node counts, and zelvan, the\n"
      "same engine with the options and info lines GUIs expect. Linked statically.")
endif()
include(CPack)
