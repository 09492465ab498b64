#!/bin/sh
# Runs a Windows program under wine64: the emulator through which ctest and the Windows
# tests start every .exe. The wine prefix is WINEPREFIX, else build-windows/wine of this
# tree; wine-session.sh makes it and keeps one wine server running for it, so that a
# program starts in a fraction of a second and no test's output pipe is held open by a
# server the test itself started.
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-environment.sh"
"$here/wine-session.sh" start
travo_wine_display
# Waited for rather than exec'd, while the cause of a rare status 1 without output is
# looked for (docs/windows.md).
"$TRAVO_WINE" "$@"
