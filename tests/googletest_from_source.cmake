# GoogleTest built with the cross toolchain from Debian's googletest source
# package: the packaged libraries are for the build machine only.
set(CALKOWANIE_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH
  "GoogleTest sources to build the cross-built unit tests from")
if(NOT EXISTS "${CALKOWANIE_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt")
  message(FATAL_ERROR
    "no GoogleTest sources in ${CALKOWANIE_GOOGLETEST_SOURCE}: "
    "apt-get install googletest, or set CALKOWANIE_GOOGLETEST_SOURCE")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${CALKOWANIE_GOOGLETEST_SOURCE}/googletest"
  "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
