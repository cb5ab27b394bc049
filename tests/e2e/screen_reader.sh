#!/usr/bin/env bash
# Runs the program under Xvfb in a private session (its own home and D-Bus
# session bus, where the accessibility bus starts on demand), and follows a
# game through AT-SPI.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
start_xvfb
unset QT_QPA_PLATFORM NO_AT_BRIDGE

on_failure 'echo "--- the program said:"; cat "$work/app.log"'

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/app.log" 2>&1 &
started $!
follows_a_game() { "$(system_python pyatspi)" "$here/screen_reader.py"; }
check "names, the picture's description, the list, the count and the end of a game reach AT-SPI" \
  follows_a_game
e2e_done
