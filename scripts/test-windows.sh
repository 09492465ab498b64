#!/usr/bin/env bash
# The Windows tool cross-built (scripts/build-windows.sh), then under wine: its unit tests,
# the Linux end-to-end and fault tests run against the .exe, the byte-for-byte comparison
# with the Linux tool, and the installer's install, run and uninstall.
# The Linux build (scripts/build.sh) must be there: the comparison and the end-to-end test
# programs are Linux programs.
set -euo pipefail
cd "$(dirname "$0")/.."
stage() { echo "== $1 (at $((SECONDS / 60))m$((SECONDS % 60))s)"; }
stage "Windows: the tool cross-built, its tests, the Linux tests against it and the installer, under wine"
(
  # At -O1: built in less time, and the tests look at what the code does, not how fast.
  TRAVO_WINDOWS_OPT=-O1 scripts/build-windows.sh
  # One wine server for the prefix, started before ctest captures any output, and ended
  # with every wine program of the prefix whatever the outcome.
  export WINEPREFIX=$PWD/build-windows/wine
  tests/support/wine-session.sh start
  trap 'tests/support/wine-session.sh stop' EXIT
  ctest --test-dir build-windows --output-on-failure --parallel "$(nproc)" --timeout 900 -L windows
)
stage "Done"
