# Cross-building for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu.
# The program and the tests link dynamically against Debian's arm64
# libraries: the cross C library under /usr/aarch64-linux-gnu, the multiarch
# ones (terminfo) under /usr/lib/aarch64-linux-gnu; the tests run under
# qemu-aarch64 with the former as their root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_STRIP aarch64-linux-gnu-strip)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run the arm64 programs through the emulator; the program itself
# builds without it. The loader under that root reads this machine's library
# cache, which names the multiarch C library (another build of it, there for
# terminfo) before the cross one: a C library that is not its loader's own
# runs until a thread starts, then spins. The root's own library directory
# first keeps the two together.
find_program(QEMU_AARCH64 qemu-aarch64)
if(QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64} -L ${CMAKE_FIND_ROOT_PATH} -E LD_LIBRARY_PATH=/lib)
endif()
