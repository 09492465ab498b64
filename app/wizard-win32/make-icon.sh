#!/bin/sh
# Writes an .ico file that holds one PNG picture as it is (Windows reads PNG icons): the icon
# directory, its one entry, then the PNG's bytes. Needs only the shell and od.
#   make-icon.sh PICTURE.png ICON.ico
set -eu
png=$1
ico=$2
byte() { printf "\\$(printf '%03o' "$1")"; }
le16() { byte $(($1 & 255)); byte $(($1 >> 8 & 255)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# A PNG's width and height: big-endian at bytes 16 and 20. An icon entry gives sizes up to
# 255, and 0 for 256.
be32() { od -An -tu1 -j"$1" -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}'; }
width=$(be32 16)
height=$(be32 20)
if [ "$width" -gt 256 ] || [ "$height" -gt 256 ]; then
  echo "make-icon.sh: $png is ${width}x$height; an icon is at most 256x256" >&2
  exit 1
fi
size=$(wc -c <"$png")
{
  le16 0; le16 1; le16 1                               # icon directory: an icon, one entry
  byte $((width % 256)); byte $((height % 256)); byte 0; byte 0  # size, no palette
  le16 1; le16 32; le32 "$size"; le32 22               # planes, bits, bytes, offset
  cat "$png"
} >"$ico.tmp"
mv "$ico.tmp" "$ico"
