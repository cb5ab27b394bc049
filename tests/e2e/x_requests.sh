#!/usr/bin/env bash
# What the program asks of the X server, read through xtrace between the two
# under openbox, in a private session: until its window is mapped, nothing
# of where the window stands (its place, its frame's size, the manager's
# frame around it). No manager has framed or placed an unmapped window, and
# on a remote display each such question is a round trip that the window
# would wait for before it appears.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
trace=$work/trace
on_failure 'echo "--- the program said:"; cat "$work/app.log"'

start_xvfb 1024x768x24
start_window_manager openbox "$work/wm.log"
start_x_trace "$trace"
# Shared memory passes descriptors, which xtrace does not forward (nor does
# a remote display carry shared memory).
start_program "$work/app.log" "$program" DISPLAY="$TRACE_DISPLAY" QT_XCB_NO_MITSHM=1
window=$WINDOW

# The requests made before the window's first MapWindow.
before_map() {
  awk -v map="MapWindow window=$(printf '0x%08x' "$window")" \
    'index($0, map) { exit } / Request\([0-9]+\): / { print }' "$trace"
}
nothing_asked_of_its_standing() {
  local asked
  grep -q "MapWindow window=$(printf '0x%08x' "$window")" "$trace" ||
    e2e_fail "the trace holds no map of the window $window"
  echo "$(before_map | wc -l) requests before the map"
  asked=$(before_map | grep -E 'Request\((14|15|40)\): |property=[^ ]*"_NET_FRAME_EXTENTS"' || true)
  [ -z "$asked" ] || e2e_fail "asked before the map: $(echo "$asked" | cut -c1-160)"
}
check "until its window is mapped the program asks nothing of where it stands" \
  nothing_asked_of_its_standing
close_window "$window"
check_clean_exit "$APP_PID" 20
e2e_done
