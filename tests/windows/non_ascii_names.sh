#!/usr/bin/env bash
# The Windows tool converts a file named with letters beyond ASCII, in a folder whose name
# has a space, given with '/' and relative, and with '\' from the drive: the output has the
# name asked for, and the same bytes as the Linux tool's.
#   non_ascii_names.sh LINUX_CLI WINDOWS_CLI EXAMPLES_DIR WORK_DIR
set -euo pipefail
linux=$1 windows=$2 examples=$3 work=$4
rm -rf "$work"
folder="Umfrage Daten"
mkdir -p "$work/$folder"
cp "$examples/household.ddw" "$work/$folder/Ärger Straße.ddw"
cp "$examples/household-vesk.dic" "$work/$folder/Haushalt Übersicht.dic"
cd "$work"
fail() { echo "$*" >&2; exit 1; }

"$linux" convert --quiet "$folder/Ärger Straße.ddw" linux-orva41.dcf
"$linux" convert --quiet "$folder/Haushalt Übersicht.dic" linux-vesk.dcf

# Relative, with '/'.
"$windows" convert "$folder/Ärger Straße.ddw" "$folder/Ärger Straße.dcf" || fail "convert with '/' failed"
[ -f "$folder/Ärger Straße.dcf" ] || fail "no output named Ärger Straße.dcf: $(ls "$folder")"
cmp "$folder/Ärger Straße.dcf" linux-orva41.dcf || fail "Ärger Straße.dcf differs from the Linux tool's"

# From the drive, with '\', as cmd.exe users type it.
drive_path="Z:$(pwd | tr / '\\')\\$folder"
"$windows" convert "$drive_path\\Haushalt Übersicht.dic" "$drive_path\\Haushalt Übersicht.dcf" ||
  fail "convert with '\\' failed"
[ -f "$folder/Haushalt Übersicht.dcf" ] || fail "no output named Haushalt Übersicht.dcf: $(ls "$folder")"
cmp "$folder/Haushalt Übersicht.dcf" linux-vesk.dcf || fail "Haushalt Übersicht.dcf differs from the Linux tool's"

# The names are shown as they are.
"$windows" inspect "$folder/Ärger Straße.dcf" >/dev/null || fail "inspect failed"
"$windows" convert "$folder/Ärger Straße.ddw" "$folder/Ärger Straße.dcf" 2>err.txt && fail "replaced without --yes"
grep -q "Ärger Straße.dcf" err.txt || fail "the question does not name Ärger Straße.dcf: $(cat err.txt)"
echo "converted both files under their names"
