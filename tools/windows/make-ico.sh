#!/usr/bin/env bash
# make-ico.sh PICTURE ICO: the Windows icon, from the program's picture: its
# pixels enlarged to 256 and 48 pixels, and 16, with no dates in it, so that
# every build gives the same bytes. The program and its installer both carry it.
set -euo pipefail
convert=$(command -v convert-im6.q16 || command -v convert) || {
  echo "no ImageMagick convert" >&2
  exit 1
}
"$convert" "$1" \( -clone 0 -filter point -resize 256x256 \) \
  \( -clone 0 -filter point -resize 48x48 \) \( -clone 0 -filter point -resize 16x16 \) \
  -define png:exclude-chunks=date,time "$2"
