# Cross-builds the Windows programs (64-bit) on Debian with mingw-w64's POSIX-threads
# compilers, linked statically so that an .exe needs only Windows' own DLLs. Programs built
# here run on this machine under wine (tests/support/wine-run.sh), which is how ctest runs
# the Windows tests.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TRAVO_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TRAVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRAVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TRAVO_MINGW_TRIPLE}-windres)

# Headers and libraries come from the cross sysroot only; programs (the build's tools) from
# the machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TRAVO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthread linked in: no libstdc++-6.dll beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest (and gtest_discover_tests) start the .exe programs under wine.
get_filename_component(TRAVO_TOOLCHAIN_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TRAVO_TOOLCHAIN_SOURCE_DIR}/tests/support/wine-run.sh)
