#!/usr/bin/env bash
# On Wayland, in a headless weston, the error box of a failed Accept is a
# modal child of the main window: the window tests' check of that, with the
# client's side of the protocol logged to see the box's toplevel given the
# window's as its parent. (Where a box opens on Wayland is the compositor's
# choice.)
set -euo pipefail
window_tests=$1
source "$(dirname "$0")/desktop.sh"
need weston
work=$E2E_WORK
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
weston --backend=headless-backend.so --socket=pellamo --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
started "$weston_pid"
for _ in $(seq 300); do
  [ -S "$XDG_RUNTIME_DIR/pellamo" ] && break
  kill -0 "$weston_pid" 2>/dev/null || e2e_fail "weston ended: $(cat "$work/weston.log")"
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/pellamo" ] || e2e_fail "weston did not start"

env -u DISPLAY WAYLAND_DISPLAY=pellamo QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
  "$window_tests" --gtest_filter=ErrorBoxTest.BelongsToItsWindowAndIsModal >"$work/test.log" 2>&1 ||
  true
modal_over_the_window() {
  grep -q '\[  PASSED  \] 1 test' "$work/test.log" || e2e_fail "$(grep -v '^\[[0-9]' "$work/test.log")"
  echo "the window test passed on Wayland"
}
check "the error box is a modal box of the window" modal_over_the_window
child_of_the_window() {
  local main
  main=$(grep -o 'xdg_toplevel@[0-9]*\.set_title("Pellamo")' "$work/test.log" | head -n1 | grep -o '@[0-9]*')
  [ -n "$main" ] || e2e_fail "no toplevel titled Pellamo"
  grep -q "set_parent(xdg_toplevel$main)" "$work/test.log" ||
    e2e_fail "no toplevel was given the window's toplevel $main as parent"
  echo "the box: $(grep -o "xdg_toplevel@[0-9]*\.set_parent(xdg_toplevel$main)" "$work/test.log" | head -n1)"
}
check "the box's toplevel has the window's as its parent" child_of_the_window
e2e_done
