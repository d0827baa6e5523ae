# The WebAssembly build's flags, for every target: 128-bit vectors (every
# browser and node since 2021 runs them), one thread, C++ exceptions caught
# (the command line's parser throws its refusals), and the few pieces of
# C++20's library that Emscripten 3.1.6 lacks (compat/).
target_compile_options(calkowanie_options INTERFACE -msimd128
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/standard_library_gaps.hpp")
string(APPEND CMAKE_CXX_FLAGS " -fexceptions")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -fexceptions")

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
