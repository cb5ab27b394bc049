#!/usr/bin/env bash
# Prints the first python3 on PATH that can import MODULE (Debian's
# python3-xlib, python3-pyatspi, python3-olefile and python3-pefile are not
# in other pythons), or fails, saying which package is missing:
#   bash tools/python-with.sh MODULE
set -uo pipefail
for candidate in $(type -ap python3); do
  "$candidate" -c "import $1" 2>/dev/null && { echo "$candidate"; exit 0; }
done
echo "no python3 on PATH has the module $1 (Debian's python3-${1,,})" >&2
exit 1
