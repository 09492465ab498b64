# The environment every wine program of the Windows build runs in (sourced by
# wine-run.sh and wine-session.sh): the prefix, wine's own programs, no debug output, and
# no menu entries or desktop files made in the user's home by an installer under test.
: "${WINEPREFIX:=$(cd "$(dirname "$0")/../.." && pwd)/build-windows/wine}"
: "${TRAVO_WINE_DIR:=/usr/lib/wine}"
TRAVO_WINE=$TRAVO_WINE_DIR/wine64
TRAVO_WINESERVER=$TRAVO_WINE_DIR/wineserver
WINEDEBUG=-all
WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES TRAVO_WINE TRAVO_WINESERVER
# Wine finds its server through TMPDIR. A test that points TMPDIR elsewhere (to see that
# the tool leaves nothing in its temporary folder) would start a second server there; the
# Windows tool never reads TMPDIR, so every wine program keeps the one server of /tmp.
unset TMPDIR
# The session's display (wine-session.sh starts it), for every wine program of the session.
travo_wine_display() {
  if [ -s "$WINEPREFIX/.display" ]; then
    DISPLAY=:$(head -n1 "$WINEPREFIX/.display")
    export DISPLAY
  fi
}
travo_wine_display
