#!/usr/bin/env bash
# Runs the program under Xvfb in a private session (its own home and D-Bus
# session bus, where the accessibility bus starts on demand), and follows a
# game through AT-SPI.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
enter_private_session "$@"
work=$(mktemp -d)
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb
unset QT_QPA_PLATFORM NO_AT_BRIDGE

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/app.log" 2>&1 &
app=$!
status=0
"$(system_python pyatspi)" "$here/screen_reader.py" || status=$?
[ $status -eq 0 ] || cat "$work/app.log"
exit $status
