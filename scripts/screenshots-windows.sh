#!/usr/bin/env bash
# Renders each page of the Windows wizard (travo-convert.exe of the Windows build) under
# wine, on the wine session's Xvfb, and saves it in docs/screenshots/: windows-convert-page.png,
# windows-orva-page.png, windows-vesk-page.png, windows-file-names-page.png. The pages are
# reached with the keyboard (xdotool); each picture is taken once the sheet's window carries
# the page's caption and its picture has stopped changing. Needs the Windows build
# (scripts/build-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
exe=build-windows/app/wizard-win32/travo-convert.exe
if [ ! -f "$exe" ]; then
  echo "screenshots-windows.sh: no $exe: run scripts/build-windows.sh first" >&2
  exit 1
fi
mkdir -p "$out"
export WINEPREFIX="${WINEPREFIX:-$PWD/build-windows/wine}"
tests/support/wine-session.sh start
. tests/support/wine-environment.sh
travo_wine_display
settings='HKCU\Software\Quorvane\Travo 4.0 Convert Dictionary'

# The sheet's X window once it is titled $1 (wine titles it with the page's caption); the
# timeout only ends a wizard that hangs.
sheet_titled() {
  timeout 120 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1
}

# Saves window $1 into $2 once two pictures in a row are the same: the page is painted.
shoot() {
  local window=$1 file=$2 previous="" current
  while :; do
    import -window "$window" "$file.tmp.png"
    current=$(md5sum <"$file.tmp.png")
    [ "$current" = "$previous" ] && break
    previous=$current
  done
  mv "$file.tmp.png" "$file"
  echo "wrote $file"
}

# Keys for the sheet: it has the keyboard focus.
keys() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window" key "$@"
}

# Runs the wizard with the family $1 remembered, then the steps given as a function.
with_wizard() {
  "$TRAVO_WINE" reg delete "$settings" /f >/dev/null 2>&1 || true
  "$TRAVO_WINE" reg add "$settings\\Settings" /v FromTo /d "$1" /f >/dev/null
  "$TRAVO_WINE" "$exe" >/dev/null 2>&1 &
  wizard=$!
  trap 'kill "$wizard" 2>/dev/null || true' EXIT
  "$2"
  keys "$(sheet_titled "${3}")" Escape
  wait "$wizard" || true
  trap - EXIT
}

orva_pages() {
  local window
  window=$(sheet_titled "Convert")
  shoot "$window" "$out/windows-convert-page.png"
  keys "$window" Return
  window=$(sheet_titled "Convert ORVA")
  shoot "$window" "$out/windows-orva-page.png"
  keys "$window" Return
  shoot "$(sheet_titled "Convert File Names")" "$out/windows-file-names-page.png"
}

vesk_page() {
  keys "$(sheet_titled "Convert")" Return
  shoot "$(sheet_titled "Convert VESK")" "$out/windows-vesk-page.png"
}

with_wizard ORVA orva_pages "Convert File Names"
with_wizard VESK vesk_page "Convert VESK"
"$TRAVO_WINE" reg delete "$settings" /f >/dev/null 2>&1 || true
