#!/usr/bin/env bash
# What the program asks of the X server, read through xtrace between the two
# under openbox, in a private session: until its window is mapped, nothing
# of where the window stands (its place, its frame's size, the manager's
# frame around it), and from the map to the window's first paint none of its
# own questions of it. No manager has framed or placed an unmapped window,
# and on a remote display each such question is a round trip that the window
# would wait for before it appears, or, once mapped, before it shows
# anything but black.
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
# Without shared memory, as on a remote display (and xtrace does not pass
# on the descriptors it takes): the first paint is the backing store's
# first PutImage.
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

# The requests made from the window's first MapWindow to its first paint.
map_to_paint() {
  awk -v map="MapWindow window=$(printf '0x%08x' "$window")" '
    index($0, map) { mapped = 1; next }
    mapped && / Request\((62|72)\): / { exit }
    mapped && / Request\([0-9]+\): / { print }' "$trace"
}
painted() {
  awk -v map="MapWindow window=$(printf '0x%08x' "$window")" '
    index($0, map) { mapped = 1 } mapped && / Request\((62|72)\): / { found = 1; exit }
    END { exit !found }' "$trace"
}
# A bare Qt window asks between the two for the input focus, its state and
# its frame's extents, and at times where it stands on the root
# (TranslateCoordinates); never for the windows above it (QueryTree) or a
# geometry (GetGeometry), with which every reading of the program's begins.
nothing_of_its_own_before_the_first_paint() {
  local asked
  painted || e2e_fail "the trace holds no paint of the window $window after its map"
  echo "$(map_to_paint | wc -l) requests from the map to the first paint"
  asked=$(map_to_paint | grep -E 'Request\((14|15)\): ' || true)
  [ -z "$asked" ] || e2e_fail "asked before the first paint: $(echo "$asked" | cut -c1-160)"
}
check "from the map to its first paint the program asks nothing of where its window stands" \
  nothing_of_its_own_before_the_first_paint
close_window "$window"
check_clean_exit "$APP_PID" 20
e2e_done
