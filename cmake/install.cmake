# Installation and the Debian packages.
#
# `cmake --install build [--prefix P]` puts engine64, engine32 and zelvan into P/games (Debian keeps the
# programs of its chess engines in /usr/games; ENGINE_INSTALL_GAMESDIR changes the directory, e.g.
# to bin), their manual pages into P/share/man/man6 and each package's copyright, changelog and
# README into P/share/doc/PACKAGE. `cpack -G DEB` in the build directory makes two packages with
# the prefix /usr, their binaries stripped:
#   zelvan-engine    /usr/games/engine64 and /usr/games/zelvan (the same engine with the protocol
#                    GUIs expect) and their manual pages; needs only the C library;
#   zelvan-engine32  /usr/games/engine32 and engine64's page under that name; needs the i386
#                    C runtime (libc6-i386, lib32gcc-s1 on amd64), which a user of engine64
#                    need not install.
# Each package's Depends line comes from dpkg-shlibdeps (package dpkg-dev), which reads the
# libraries the binary links against. The version is the project's (the file VERSION).

include(GNUInstallDirs)

set(ENGINE_INSTALL_GAMESDIR "games" CACHE STRING
    "Directory for engine64 and engine32, relative to the prefix (Debian: games; or bin)")
# The project has no mail address of its own yet: the default names the developers at an address
# of the reserved domain .example, which a distributor replaces with theirs.
set(ENGINE_PACKAGE_MAINTAINER "The Zelvan developers <developers@zelvan.example>" CACHE STRING
    "Maintainer field of the Debian packages (NAME <MAIL>)")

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

# The manual pages with the version in their footer, compressed as Debian keeps manual pages:
# zelvan's own (docs/zelvan.6), and engine64's (docs/engine64.6) under each exact program's name,
# so that `man engine32` works without the other package.
find_program(ENGINE_GZIP gzip REQUIRED)
set(engine_man_dir "${CMAKE_CURRENT_BINARY_DIR}/man")
set(engine_man_pages)
foreach(name ${engine_programs})
  set(component ${name})
  set(source "${CMAKE_CURRENT_SOURCE_DIR}/docs/engine64.6")
  if(name STREQUAL "zelvan")
    set(component ${zelvan_component})
    set(source "${CMAKE_CURRENT_SOURCE_DIR}/docs/zelvan.6")
  endif()
  add_custom_command(
    OUTPUT "${engine_man_dir}/${name}.6.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${engine_man_dir}"
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DOUTPUT=${engine_man_dir}/${name}.6
            -DVERSION=${PROJECT_VERSION} -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/man_page.cmake"
    COMMAND ${ENGINE_GZIP} -9 -n -f "${engine_man_dir}/${name}.6"
    DEPENDS "${source}" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/man_page.cmake"
    COMMENT "Compressing the manual page ${name}.6"
    VERBATIM)
  list(APPEND engine_man_pages "${engine_man_dir}/${name}.6.gz")
  install(FILES "${engine_man_dir}/${name}.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6"
          COMPONENT ${component})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${engine_man_pages})

# Each package's /usr/share/doc/PACKAGE: the machine-readable copyright file with the MIT licence
# (LICENSE), the changelog made from CHANGELOG.md, and a README on the programs, the GUIs and the
# options (tools/package/README-linux.txt), all written by tools/package/debian_docs.py.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  set(engine_deb_architecture "${ENGINE_DEB_ARCHITECTURE}")
  if(NOT engine_deb_architecture)
    set(engine_deb_architecture amd64)
  endif()
  set(engine_static_option)
  if(ENGINE_DEB_ARCHITECTURE)
    set(engine_static_option --static)
  endif()
  set(engine_doc_files)
  foreach(component ${engine_components})
    if(component STREQUAL "engine64")
      set(package zelvan-engine)
    else()
      set(package zelvan-engine32)
    endif()
    set(programs ${component})
    if(component STREQUAL zelvan_component)
      list(APPEND programs zelvan)
    endif()
    string(REPLACE ";" " " programs "${programs}")
    set(doc_dir "${CMAKE_CURRENT_BINARY_DIR}/package-doc/${package}")
    set(doc_overrides)
    if(ENGINE_DEB_ARCHITECTURE)
      set(doc_overrides "${doc_dir}/lintian-overrides")
    endif()
    add_custom_command(
      OUTPUT "${doc_dir}/copyright" "${doc_dir}/changelog.gz" "${doc_dir}/README" ${doc_overrides}
      COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/tools/package/debian_docs.py" "${doc_dir}"
              --package ${package} --architecture ${engine_deb_architecture}
              --maintainer "${ENGINE_PACKAGE_MAINTAINER}" --programs "${programs}" ${engine_static_option}
              --source "${CMAKE_CURRENT_SOURCE_DIR}"
      DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tools/package/debian_docs.py"
              "${CMAKE_CURRENT_SOURCE_DIR}/tools/package/README-linux.txt"
              "${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md" "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE"
              "${CMAKE_CURRENT_SOURCE_DIR}/VERSION"
      COMMENT "Writing the copyright, changelog and README of ${package}"
      VERBATIM)
    list(APPEND engine_doc_files "${doc_dir}/copyright" "${doc_dir}/changelog.gz" "${doc_dir}/README")
    install(FILES "${doc_dir}/copyright" "${doc_dir}/changelog.gz" "${doc_dir}/README"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}" COMPONENT ${component})
    # The ARM programs are linked statically (cmake/toolchains/), which lintian reports as an
    # error; the package says why, in the override file lintian reads.
    if(ENGINE_DEB_ARCHITECTURE)
      install(FILES "${doc_dir}/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides"
              RENAME ${package} COMPONENT ${component})
    endif()
  endforeach()
  add_custom_target(package_docs ALL DEPENDS ${engine_doc_files})
else()
  leave_out("python3 not found: the packages' copyright, changelog and README are left out")
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zelvan-engine")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${ENGINE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_COMPONENTS_ALL ${engine_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ENGINE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packages' binaries without their symbol tables (lintian: unstripped-binary-or-object). The
# Release build has no debugging information to keep apart; the binaries of the build directory
# keep their symbols for a profiler.
set(CPACK_STRIP_FILES ON)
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
