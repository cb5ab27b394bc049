#!/usr/bin/env bash
# Runs the program under Xvfb with a session bus and the accessibility bus,
# and follows a game through AT-SPI.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)

source "$here/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb
unset QT_QPA_PLATFORM NO_AT_BRIDGE

dbus-run-session -- bash -c '
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" >"$3/app.log" 2>&1 &
  app=$!
  status=0
  "$4" "$2/screen_reader.py" || status=$?
  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true
  [ $status -eq 0 ] || cat "$3/app.log"
  exit $status
' _ "$program" "$here" "$work" "$(system_python pyatspi)"
