# Sourced after desktop.sh by the scripts that have a window manager hold
# the program's window (fullscreen, maximised, minimised, shaded) and let it
# go again. Every function takes the window as its first argument.
#
# state_of WINDOW            "X Y WIDTH HEIGHT frame EXTENTS MAP STATE"
# holds WINDOW STATE         the manager shows _NET_WM_STATE_<STATE>
# survives WINDOW STATE ASK WITHDRAW [WIDTH PRESS]
#                            ASK, then WITHDRAW, leave the window as it was
#                            (at WIDTH, where PRESS meanwhile gives it that)
# let_go WINDOW              withdraws every state, and shows the window
# toggle_width WINDOW NARROW WIDE
#                            the client width a toggle would give next
# Reads     E2E_WORK (through the checks); nothing is set

# state_of WINDOW: where the window stands, its size, frame, map state and
# _NET_WM_STATE (less focus and stacking), on one line.
state_of() {
  local state
  state=$(xprop -id "$1" _NET_WM_STATE | sed 's/.*= //; s/_NET_WM_STATE_FOCUSED//; s/_NET_WM_STATE_ABOVE//; s/[ ,]//g')
  [[ $state == *notfound* ]] && state=""
  echo "$(window_origin "$1") $(client_size "$1") frame $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //') $(xwininfo -id "$1" | awk '/Map State/ {print $3}') ${state:-normal}"
}
holds() { xprop -id "$1" _NET_WM_STATE | grep -q "$2"; }
_ws_unmapped() { xwininfo -id "$1" | grep -q IsUnMapped; }
_ws_as() { [ "$(state_of "$1")" = "$2" ]; }
_ws_width() { client_size "$1" | cut -d' ' -f1; }
_ws_taken() { holds "$1" "$2" || { [ "$2" = HIDDEN ] && _ws_unmapped "$1"; }; }
# Whether the manager has taken every request sent so far: a state it has
# not shown by then, it refused, and no time is spent waiting for it. A
# manager that does not answer the round trip (fluxbox) is noted the first
# time, and a state is then given a few seconds to show.
_ws_caught_up() {
  [ ! -e "$E2E_WORK/no-round-trip" ] || return 1
  "$(system_python Xlib)" "$E2E_HERE/manager_round_trip.py" 5 >/dev/null && return 0
  touch "$E2E_WORK/no-round-trip"
  return 1
}

# toggle_width WINDOW NARROW WIDE: WIDE where the window is NARROW now,
# NARROW otherwise.
toggle_width() {
  if [ "$(_ws_width "$1")" -eq "$2" ]; then echo "$3"; else echo "$2"; fi
}

# survives WINDOW STATE ASK WITHDRAW [WIDTH PRESS]: runs ASK, learns whether
# the manager granted STATE (it shows it) or refused it, runs PRESS if given
# (while the manager holds the window, where it granted STATE), runs
# WITHDRAW and waits for the window as before: at its place, framed, and at
# client width WIDTH if PRESS was to give it that. Where it is not, the
# window is let go and shown again, so that the next check finds it.
survives() {
  local window=$1 state=$2 ask=$3 withdraw=$4 width=${5:-} press=${6:-}
  local before expected granted=refused
  before=$(state_of "$window")
  expected=$before
  xdotool windowactivate --sync "$window" 2>/dev/null || wmctrl -i -a "$window"
  eval "$ask"
  if _ws_caught_up; then
    ! _ws_taken "$window" "$state" || granted=granted
  elif wait_until 5 _ws_taken "$window" "$state"; then
    granted=granted
  fi
  if [ -n "$press" ]; then
    eval "$press"
    expected=$(awk -v w="$width" '{ $3 = w; print }' <<<"$before")
  fi
  eval "$withdraw"
  if ! wait_until 20 _ws_as "$window" "$expected"; then
    echo "after it was $granted: $(state_of "$window"), expected $expected"
    let_go "$window"
    return 1
  fi
  echo "$granted, then back as before${width:+ at width $width}: $expected"
}

# let_go WINDOW: withdraws whatever the manager holds the window in and
# shows it again, waiting until it is framed and its controls are drawn.
let_go() {
  wmctrl -i -r "$1" -b remove,fullscreen,maximized_vert 2>/dev/null || true
  wmctrl -i -r "$1" -b remove,maximized_horz,shaded 2>/dev/null || true
  wmctrl -i -a "$1" 2>/dev/null || true
  wait_until 20 _ws_free "$1" || true
  wait_until 10 painted "$1" || true
}
_ws_free() { ! holds "$1" 'FULLSCREEN\|MAXIMIZED\|SHADED\|HIDDEN' && ! _ws_unmapped "$1"; }
