# Read by cpack before it builds a package (CPACK_PROJECT_CONFIG_FILE in install.cmake).
# Without dpkg-shlibdeps CPack would make the Debian packages without any Depends line.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(ENGINE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT ENGINE_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "cpack -G DEB needs dpkg-shlibdeps (Debian package dpkg-dev) to find the "
                        "packages' dependencies")
  endif()
endif()
