#!/usr/bin/env bash
# Opens the program under a real window manager (openbox, xfwm4, metacity,
# fluxbox or icewm) on Xvfb, in a private session, and checks what its frame
# does to the window: the narrow layout shows the whole picture, the wide one
# everything, the toggle alternates and returns exactly; only move and close
# are offered; fullscreen, maximise, minimise and shade, asked for through
# EWMH and the manager's own keys, leave the window where and as it was once
# withdrawn; the error box is modal, transient for the window and centred
# over it.
set -euo pipefail
program=$1
manager=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb.sh"
enter_private_session "$@"
work=$(mktemp -d)
app="" WM_PID=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($manager): $*"; [ -n "${SHOT:-}" ] && import -window root "$SHOT"
  cat "$work/app.log"
  exit 1
}

start_xvfb 1024x768x24
unset QT_QPA_PLATFORM
start_window_manager "$manager" "$work/wm.log" ||
  fail "the window manager did not start: $(cat "$work/wm.log")"

"$program" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pellamo$' | head -n1) ||
  fail "no window appeared"
framed() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '='; }
wait_until 20 framed || fail "the window was never framed"

client_width() { xwininfo -id "$window" | awk '/^  Width:/ {print $2}'; }
origin() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'; }
# The window moves as it widens under some managers: click where it is now.
click() {
  local left top
  read -r left top < <(origin)
  # fluxbox takes a click on a window without the focus as the focusing one.
  [ "$manager" != fluxbox ] || xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool mousemove $((left + $1)) $((top + $2)) click 1
}
narrow() { local w; w=$(client_width); [ "$w" -ge 200 ] && [ "$w" -le 207 ]; }
wide() { [ "$(client_width)" -ge 352 ]; }

frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
wait_until 20 narrow || fail "narrow client width $(client_width), frame $frame"
first=$(client_width)
click 176 220
wait_until 20 wide || fail "wide client width $(client_width), frame $frame"
second=$(client_width)
click 176 220
back() { [ "$(client_width)" -eq "$first" ]; }
wait_until 20 back || fail "narrow again at $(client_width), not $first"
click 176 220
wait_until 20 wide || fail "not wide on the third press"
[ "$(client_width)" -eq "$second" ] || fail "wide again at $(client_width), not $second"
echo "frame (left, right, top, bottom): $frame; client widths: narrow $first, wide $second, narrow $first, wide $second"

# Only move and close: no resizing, minimising or maximising by Motif hints.
motif=$(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //')
[ "$motif" = "0x3, 0x24, 0x1a, 0x0, 0x0" ] || fail "Motif hints $motif"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //')
echo "allowed actions: $actions"
for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
  ! grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || fail "$action allowed"
done
# openbox never lets Motif hints take away minimising; xfwm4 does.
if [ "$manager" = xfwm4 ]; then
  ! grep -q "_NET_WM_ACTION_MINIMIZE" <<<"$actions" || fail "MINIMIZE allowed"
fi

# What a window manager can do to a window, asked for and withdrawn: the
# window then stands where it stood, framed as it was, at its fixed size.
# A request the manager refuses changes nothing; one it grants is waited for
# before it is withdrawn.
look() {
  local state
  state=$(xprop -id "$window" _NET_WM_STATE | sed 's/.*= //; s/_NET_WM_STATE_FOCUSED//; s/_NET_WM_STATE_ABOVE//; s/[ ,]//g')
  [[ $state == *"not found"* || $state == *notfound* ]] && state=""
  echo "$(origin) $(client_width)x$(xwininfo -id "$window" | awk '/^  Height:/ {print $2}') frame $(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //') $(xwininfo -id "$window" | awk '/Map State/ {print $3}') ${state:-normal}"
}
holds() { xprop -id "$window" _NET_WM_STATE | grep -q "$1"; }
unmapped() { xwininfo -id "$window" | grep -q IsUnMapped; }
as_before() { [ "$(look)" = "$1" ]; }
focus_window() {
  xdotool windowactivate --sync "$window" 2>/dev/null || wmctrl -i -a "$window"
}
# survives NAME STATE ASK WITHDRAW: runs ASK, waits (boundedly) for the
# manager to show STATE, runs WITHDRAW and waits for the window as before.
survives() {
  local name=$1 state=$2 ask=$3 withdraw=$4 before granted=refused
  before=$(look)
  focus_window
  eval "$ask"
  if wait_until 3 holds "$state" || { [ "$state" = HIDDEN ] && unmapped; }; then granted=granted; fi
  eval "$withdraw"
  wait_until 10 as_before "$before" || fail "after $name ($granted): $(look), was $before"
  echo "$name: $granted, then back as before"
}
ewmh_actions() {
  survives "fullscreen (EWMH)" FULLSCREEN "wmctrl -i -r $window -b add,fullscreen" \
    "wmctrl -i -r $window -b remove,fullscreen"
  survives "maximise (EWMH)" MAXIMIZED "wmctrl -i -r $window -b add,maximized_vert,maximized_horz" \
    "wmctrl -i -r $window -b remove,maximized_vert,maximized_horz"
  survives "shade (EWMH)" SHADED "wmctrl -i -r $window -b add,shaded" "wmctrl -i -r $window -b remove,shaded"
  survives "minimise" HIDDEN "xdotool windowminimize $window" "wmctrl -i -a $window"
}
# The managers' own keys, in their default settings (openbox, started with
# no configuration, has none): Alt+F11 toggles fullscreen, Alt+F10
# maximising, Alt+F9 minimises, and icewm's Alt+F12 shades.
key_actions() {
  case "$manager" in
    xfwm4 | metacity | fluxbox | icewm)
      survives "fullscreen (Alt+F11)" FULLSCREEN "xdotool key alt+F11" "xdotool key alt+F11"
      survives "maximise (Alt+F10)" MAXIMIZED "xdotool key alt+F10" "xdotool key alt+F10"
      survives "minimise (Alt+F9)" HIDDEN "xdotool key alt+F9" "wmctrl -i -a $window"
      ;;
  esac
  if [ "$manager" = icewm ]; then
    survives "shade (Alt+F12)" SHADED "xdotool key alt+F12" "xdotool key alt+F12"
  fi
}
echo "wide: $(look)"
ewmh_actions
key_actions
click 176 220
wait_until 20 back || fail "narrow after the actions at $(client_width), not $first"
echo "narrow: $(look)"
ewmh_actions
key_actions
click 176 220
wait_until 20 wide || fail "not wide after the actions"
[ "$(client_width)" -eq "$second" ] || fail "wide after the actions at $(client_width), not $second"

# The error box: transient for the window, centred over it, modal.
xdotool mousemove 1 1 click 1 >/dev/null
click 290 34
xdotool key ctrl+a type abc
click 300 220
wait_until 20 error_box_open || fail "no error box"
transient=$(xprop -id "$box_id" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
[ "$((transient))" -eq "$window" ] || fail "the box is transient for $transient, not $window"
xprop -id "$box_id" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the box is not modal"
centre() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print int(x + w / 2), int(y + h / 2)}'; }
read -r bx by < <(centre "$box_id")
read -r wx wy < <(centre "$window")
echo "error box centre $bx,$by; window centre $wx,$wy"
# Qt centres the box's frame on the window's client area, so it stands higher
# by about half a title bar.
[ $((bx - wx)) -ge -10 ] && [ $((bx - wx)) -le 10 ] && [ $((wy - by)) -ge -10 ] &&
  [ $((wy - by)) -le 40 ] || fail "the box is not over the window"
# The window takes no input while the box is open: the toggle does nothing.
before=$(client_width)
click 176 220
xdotool key Return  # the box has the focus
wait_until 20 error_box_closed || fail "the box did not close"
[ "$(client_width)" -eq "$before" ] || fail "the window took a click while the box was open"

close_and_expect_clean_exit 20
echo "1 passed, 0 failed"
