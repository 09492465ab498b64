#!/usr/bin/env bash
# The installer under wine, in a prefix of its own: a silent install into Program Files
# with its Start-menu entry and its entry in the list of installed programs, the installed
# tool's --version and a conversion of an installed example, the wizard started from its
# Start-menu entry's target (its window awaited on the wine session's display, then
# closed), then a silent uninstall that
# leaves nothing behind: no files, no Start-menu entry, no registry entry, PATH as before.
# Every wine program's output goes to a log, so that no wine server holds this test's
# pipes; wineserver -w waits until the prefix's programs have ended (the uninstaller
# copies itself away and starts that copy).
#   installer_test.sh SETUP.exe WORK_DIR
set -euo pipefail
setup=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$setup" ] || { echo "no installer $setup: run cpack in the Windows build first" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
# The wine session's display (its own prefix), on which the installed wizard shows its window.
"$here/../support/wine-session.sh" start
display=$(unset WINEPREFIX DISPLAY; . "$here/../support/wine-environment.sh"; echo "${DISPLAY:-}")
[ -n "$display" ] || { echo "the wine session has no display" >&2; exit 1; }
export DISPLAY=$display
export WINEPREFIX=$work/prefix
. "$here/../support/wine-environment.sh"
log=$work/wine.log
wine() { "$TRAVO_WINE" "$@" </dev/null >>"$log" 2>&1; }
settle() { "$TRAVO_WINESERVER" -w; }
fail() { echo "$*" >&2; echo "--- wine's log:" >&2; tail -20 "$log" >&2; exit 1; }
registry_path() { grep -a -A40 '^\[System\\\\CurrentControlSet\\\\Control\\\\Session Manager\\\\Environment\]' \
  "$WINEPREFIX/system.reg" | grep -a -m1 '^"PATH"=' || true; }
uninstall_key='Uninstall\\\\Travo 4.0 Convert Dictionary'

wine wineboot -i
settle
path_before=$(registry_path)

wine "$setup" /S
settle
installed="$WINEPREFIX/drive_c/Program Files/Travo 4.0 Convert Dictionary"
for file in bin/travo-convert.exe bin/travo-convert-cli.exe LICENSE.txt doc/README.txt doc/windows.md examples/household.ddw Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
find "$WINEPREFIX/drive_c" -path '*Start Menu*' -path '*Travo 4.0 Convert Dictionary*' -name '*.lnk' | grep -q . ||
  fail "no Start-menu entry"
grep -aq "$uninstall_key" "$WINEPREFIX/system.reg" || fail "no entry in the list of installed programs"

# The wizard's Start-menu entry, and the program its target names (the .lnk holds the path
# as ANSI and as UTF-16 text: without the NULs both read alike).
entry=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Travo 4.0 Convert Dictionary.lnk' | head -n1)
[ -n "$entry" ] || fail "no Start-menu entry \"Travo 4.0 Convert Dictionary\""
target=$(tr -d '\000' <"$entry" | grep -ao '[A-Z]:\\[^"*?<>|]*\\travo-convert\.exe' | head -n1)
[ "$target" = 'C:\Program Files\Travo 4.0 Convert Dictionary\bin\travo-convert.exe' ] ||
  fail "the Start-menu entry starts '$target'"
"$TRAVO_WINE" "$target" </dev/null >>"$log" 2>&1 &
wizard=$!
# Its first page, titled with the page's caption; the timeout only ends a hung start.
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Convert$' | head -n1) || true
[ -n "$window" ] || { kill "$wizard" 2>/dev/null; fail "the installed wizard showed no window"; }
xdotool windowfocus --sync "$window" key Escape
wait "$wizard" || fail "the installed wizard ended with status $?"

tool='C:\Program Files\Travo 4.0 Convert Dictionary\bin\travo-convert-cli.exe'
"$TRAVO_WINE" "$tool" --version </dev/null >"$work/version.txt" 2>>"$log" || fail "--version failed"
[ "$(tr -d '\r' <"$work/version.txt")" = "travo-convert-cli 4.0" ] || fail "--version said: $(cat "$work/version.txt")"
"$TRAVO_WINE" "$tool" convert --quiet 'C:\Program Files\Travo 4.0 Convert Dictionary\examples\household.ddw' \
  "Z:$(echo "$work" | tr / '\\')\\household.dcf" </dev/null >>"$log" 2>&1 || fail "converting an installed example failed"
[ -s "$work/household.dcf" ] || fail "the conversion wrote nothing"
settle

wine "$installed/Uninstall.exe" /S
settle
[ ! -e "$installed" ] || fail "left behind: $(cd "$installed" && find . | head)"
! find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name '*Travo 4.0 Convert Dictionary*' | grep -q . ||
  fail "the Start-menu entry is left"
! grep -aq "$uninstall_key" "$WINEPREFIX/system.reg" || fail "the entry in the list of installed programs is left"
[ "$(registry_path)" = "$path_before" ] || fail "PATH changed: $(registry_path)"
echo "installed, ran both programs and uninstalled"
