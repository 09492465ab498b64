#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 into build-windows/: the command-line
# tool (build-windows/app/travo-convert-cli.exe), its tests, the installer
# (build-windows/travo-convert-4.0-setup.exe, 64-bit NSIS) and a zip of the same files
# (build-windows/travo-convert-4.0-windows.zip). Installs what is missing first.
# Extra arguments go to cmake's configure step (e.g. -DTRAVO_BUILD_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Optimised as the Linux build is (-O2), without its debug information: the .exe is linked
# statically and shipped as built. TRAVO_WINDOWS_OPT=-O1 builds faster.
opt="${TRAVO_WINDOWS_OPT:--O2} -DNDEBUG"
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="$opt" -DCMAKE_CXX_FLAGS_RELEASE="$opt" "$@" >/dev/null
cmake --build build-windows --parallel "$(nproc)"
(cd build-windows && cpack >/dev/null)
ls -l build-windows/app/travo-convert-cli.exe build-windows/travo-convert-*-setup.exe build-windows/travo-convert-*-windows.zip
