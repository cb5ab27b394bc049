#!/usr/bin/env bash
# Runs the program under Xvfb with a session bus and the accessibility bus,
# and follows a game through AT-SPI.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)

display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 640x480x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=":$display"
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
unset QT_QPA_PLATFORM NO_AT_BRIDGE

dbus-run-session -- bash -c '
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" >"$3/app.log" 2>&1 &
  app=$!
  status=0
  /usr/bin/python3 "$2/screen_reader.py" || status=$?
  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true
  [ $status -eq 0 ] || cat "$3/app.log"
  exit $status
' _ "$program" "$here" "$work"
