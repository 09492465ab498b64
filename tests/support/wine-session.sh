#!/bin/sh
# The wine server of the Windows tests, started once before anything captures output:
# a wine server (or a wine service) started by a program inherits that program's output
# pipes and holds them open, and whoever reads them waits for ever.
#   wine-session.sh start   make the prefix when missing and start a persistent server
#                           (quick when one runs already)
#   wine-session.sh stop    end the server and every wine program of the prefix
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-environment.sh"
case "${1:-}" in
  start)
    mkdir -p "$WINEPREFIX"
    # One caller makes the prefix; tests that start at once wait for it.
    exec 9>"$WINEPREFIX/.session.lock"
    flock 9  # (closed for wine's programs, which outlive this script)
    # Status 2: a server runs already, and the prefix's services with it.
    if "$TRAVO_WINESERVER" -p </dev/null >/dev/null 2>&1 9>&-; then
      # A new server: start the prefix's services (made first when the prefix is new) now,
      # with no output to hold, rather than in the first program a test starts.
      boot=
      [ -f "$WINEPREFIX/system.reg" ] || boot=-i
      "$TRAVO_WINE" wineboot $boot </dev/null >/dev/null 2>&1 9>&-
    fi
    ;;
  stop)
    "$TRAVO_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    "$TRAVO_WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    ;;
  *) echo "usage: wine-session.sh start|stop|wait" >&2; exit 2 ;;
esac
