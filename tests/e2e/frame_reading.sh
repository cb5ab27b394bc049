#!/usr/bin/env bash
# What the program reads of its window under a real window manager (the
# frame's sides, the client's place, the walk up to the manager's frame)
# against the manager's own extents as Qt reads them: the platform test
# X11Window.* on the X server, under the manager named.
set -euo pipefail
platform_tests=$1
manager=$2
source "$(dirname "$0")/desktop.sh"
enter_private_session "$@"
work=$E2E_WORK
start_xvfb 1024x768x24
start_window_manager "$manager" "$work/wm.log"

QT_QPA_PLATFORM=xcb "$platform_tests" --gtest_filter='X11Window.*' >"$work/test.log" 2>&1 || true
read_as_said() {
  grep -q '\[  PASSED  \] 1 test' "$work/test.log" || e2e_fail "$(grep -v '^\[[0-9]' "$work/test.log")"
  echo "the platform test passed under $manager"
}
check "the frame and place read as the manager gives them" read_as_said
e2e_done
