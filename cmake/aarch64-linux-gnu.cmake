# Cross-build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the
# programs run under qemu-user (qemu-user, or qemu-user-static), with the
# target's libraries from Debian's cross packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(aarch64_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${aarch64_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${aarch64_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${aarch64_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QEMU_AARCH64_PROGRAM NAMES qemu-aarch64 qemu-aarch64-static)
if(QEMU_AARCH64_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64_PROGRAM} -L /usr/${aarch64_triplet})
endif()
