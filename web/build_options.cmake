# The WebAssembly build's flags, for every target: one thread, a program
# that can catch C++ exceptions (the sources that do: web/CMakeLists.txt),
# and the few pieces of C++20's library that Emscripten 3.1.6 lacks
# (compat/).  The
# 128-bit vectors, which every browser and node since 2021 runs, are the
# sine block's own file's (src/sine).
target_compile_options(calkowanie_options INTERFACE
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/standard_library_gaps.hpp")
# Memory grows with long texts, tables and the unit tests' fixtures.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -fexceptions -sALLOW_MEMORY_GROWTH=1")

# Debian's emscripten runs its JavaScript optimizer under node at every link;
# the optimizer needs Debian's acorn, in /usr/share/nodejs, where a node that
# is not Debian's own does not look.  Only the link runs it.
if(EXISTS /usr/share/nodejs/acorn)
  set(node_path /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH})
    string(APPEND node_path ":$ENV{NODE_PATH}")
  endif()
  set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=${node_path}")
endif()

# GoogleTest, built from source for the unit tests in WebAssembly, without
# the threads the module has none of.
set(gtest_disable_pthreads ON CACHE BOOL "GoogleTest without threads")
