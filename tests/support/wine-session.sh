#!/bin/sh
# The wine server of the Windows tests, started once before anything captures output:
# a wine server (or a wine service) started by a program inherits that program's output
# pipes and holds them open, and whoever reads them waits for ever.
# The session has an X display of its own, an Xvfb, on which the Windows wizard's windows
# open (its number in $WINEPREFIX/.display, read by wine-environment.sh): wine's desktop
# process takes the display it starts with, so every program of the session gets the same.
#   wine-session.sh start   make the prefix when missing and start the display and a
#                           persistent server (quick when they run already)
#   wine-session.sh stop    end the server, every wine program of the prefix and the display
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-environment.sh"
# Starts the session's Xvfb unless it runs: it picks a free display number itself and
# writes it (-displayfd), which is waited for, up to a deadline that only ends a hung start.
start_display() {
  pid_file=$WINEPREFIX/.xvfb.pid
  if [ -s "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null && [ -s "$WINEPREFIX/.display" ]; then
    return
  fi
  rm -f "$WINEPREFIX/.display"
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WINEPREFIX/.display" \
    </dev/null >/dev/null 2>&1 9>&- &
  echo $! >"$pid_file"
  deadline=$(($(date +%s) + 60))
  until [ -s "$WINEPREFIX/.display" ]; do
    if ! kill -0 "$(cat "$pid_file")" 2>/dev/null || [ "$(date +%s)" -gt "$deadline" ]; then
      echo "wine-session.sh: Xvfb did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
}

case "${1:-}" in
  start)
    mkdir -p "$WINEPREFIX"
    # One caller makes the prefix; tests that start at once wait for it.
    exec 9>"$WINEPREFIX/.session.lock"
    flock 9  # (closed for wine's programs, which outlive this script)
    start_display
    travo_wine_display
    # Status 2: a server runs already, and the prefix's services with it.
    if "$TRAVO_WINESERVER" -p </dev/null >/dev/null 2>&1 9>&-; then
      # A new server: start the prefix's services (made first when the prefix is new) now,
      # with no output to hold, rather than in the first program a test starts.
      boot=
      [ -f "$WINEPREFIX/system.reg" ] || boot=-i
      "$TRAVO_WINE" wineboot $boot </dev/null >/dev/null 2>&1 9>&- ||
        { echo "wine-session.sh: wineboot $boot failed with status $? in $WINEPREFIX" >&2; exit 1; }
    fi
    ;;
  stop)
    "$TRAVO_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    "$TRAVO_WINESERVER" -w </dev/null >/dev/null 2>&1 || true
    if [ -s "$WINEPREFIX/.xvfb.pid" ]; then
      kill "$(cat "$WINEPREFIX/.xvfb.pid")" 2>/dev/null || true
      rm -f "$WINEPREFIX/.xvfb.pid" "$WINEPREFIX/.display"
    fi
    ;;
  *) echo "usage: wine-session.sh start|stop|wait" >&2; exit 2 ;;
esac
