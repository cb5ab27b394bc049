#!/usr/bin/env bash
# A window manager's late and lost answers, made on purpose, under a manager
# of our own (scripted_manager.py) that puts a client area where it is asked
# for and the title bar above it, as KWin on Xwayland does:
# - the error box's frame's extents told only after the box has the focus:
#   the box must still end centred frame over frame;
# - a request to come back within the screen's free area lost without a
#   word, and the free area changed again: the window must be asked for
#   there again, though Qt believes it stands there already.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
need_python pyatspi Xlib
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the manager said:"; cat "$work/wm.log"; echo "--- the program said:"; cat "$work/app.log"'

start_xvfb 1024x768x24
start_window_manager scripted "$work/wm.log" --client-where-asked "$work/unused"
start_program "$work/app.log" "$program"
window=$WINDOW
# set_root NAME [VALUE...]: sets a property of the root window, which the
# manager reads as its cue; unset_root NAME removes it.
set_root() { xprop -root -f "$1" 32c -set "$1" "${2:-1}"; }
unset_root() { xprop -root -remove "$1"; }
atspi_do() { "$(system_python pyatspi)" "$E2E_HERE/atspi_do.py" "$@"; }
said() { grep -q "$1" "$work/wm.log"; }

click_control "$window" ">>"
learn_controls "$window"
# frame_of MAIN|BOX: "X Y WIDTH HEIGHT" of that window's frame.
frame_of() {
  local id=$window left top right bottom
  [ "$1" = MAIN ] || id=$box
  read -r left top right bottom < <(frame_rect "$id")
  echo "$left $top $((right - left)) $((bottom - top))"
}
box_centred_though_framed_late() {
  set_root _SCRIPTED_WITHHOLD_EXTENTS
  click_control "$window" 使用する数字
  xdotool key ctrl+a type x
  click_control "$window" Accept
  box_opened() { box=$(error_box_of "$window"); }
  wait_until 20 box_opened || e2e_fail "no error box"
  # The program has taken in the box's activation once its button has the
  # focus; only then is the frame told.
  wait_until 20 atspi_do focused OK || e2e_fail "the box's button never took the focus"
  xprop -id "$box" _NET_FRAME_EXTENTS | grep -q '=' && e2e_fail "the manager told the frame early"
  unset_root _SCRIPTED_WITHHOLD_EXTENTS
  wait_until 20 said "^told 0x" || e2e_fail "the manager never told the frame"
  local status=0
  (frames_centred frame_of) || status=$?
  xdotool key Return
  wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
  return "$status"
}
check "the box's frame told only once it has the focus, the box stands centred frame over frame" \
  box_centred_though_framed_late

# The free area as a panel on the right leaves it: X Y WIDTH HEIGHT.
work_area() { xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$1, $2, $3, $4"; }
at_600() { [ "$(window_origin "$window")" = "600 100" ]; }
request_lost_and_room_changed_again() {
  xdotool windowmove "$window" 600 100
  wait_until 20 at_600 || e2e_fail "the window did not move to 600,100: $(window_origin "$window")"
  set_root _SCRIPTED_DROP_NEXT
  work_area 0 0 800 768
  wait_until 20 said "^dropped 0x" || e2e_fail "the window asked for no place within 800 x 768"
  grep '^dropped' "$work/wm.log" | tail -n1
  work_area 0 0 800 760
  wait_until 20 lies_within "$window" 0 0 800 760 ||
    e2e_fail "the frame stays at $(frame_rect "$window"), past the free area's right edge 800"
  echo "frame $(frame_rect "$window")"
}
check "a request lost, the free area changed again: the window comes within it" \
  request_lost_and_room_changed_again
# The manager puts the window elsewhere than asked, still past the free
# area, three times over: the window asks again, from where the manager put
# it, each time.
request_changed_by_the_manager() {
  work_area 0 0 1024 768
  xdotool windowmove "$window" 600 100
  wait_until 20 at_600 || e2e_fail "the window did not move to 600,100: $(window_origin "$window")"
  set_root _SCRIPTED_SHIFT_NEXT "40, 3"
  work_area 0 0 800 768
  wait_until 20 said "^shifted 0x" || e2e_fail "the window asked for no place within 800 x 768"
  grep '^shifted' "$work/wm.log" | tail -n1
  wait_until 20 lies_within "$window" 0 0 800 768 ||
    e2e_fail "the frame stays at $(frame_rect "$window"), past the free area's right edge 800"
  echo "frame $(frame_rect "$window")"
}
check "a request the manager grants elsewhere, still past the free area: the window asks again" \
  request_changed_by_the_manager
close_window "$window"
check_clean_exit "$APP_PID" 20

# At scale 3 the window cannot fit 1024 x 768; its frame told only once it
# is mapped, at the place the window took for want of a frame, it must
# still keep its title bar and left edge in sight.
set_root _SCRIPTED_WITHHOLD_EXTENTS
# Not waiting for the frame, which the manager withholds.
WM_PID="" start_program "$work/app-3.log" "$program" QT_SCALE_FACTOR=3
window=$WINDOW
title_bar_in_sight_though_framed_late() {
  unset_root _SCRIPTED_WITHHOLD_EXTENTS
  wait_until 20 said "^told 0x" || e2e_fail "the manager never told the frame"
  in_sight() {
    local left top
    read -r left top _ < <(frame_rect "$window")
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ]
  }
  wait_until 20 in_sight || e2e_fail "the frame stands at $(frame_rect "$window") on 1024 x 768"
  echo "frame $(frame_rect "$window")"
}
check "at scale 3, the frame told only after the map, the title bar and left edge stay in sight" \
  title_bar_in_sight_though_framed_late
close_window "$window"
check_clean_exit "$APP_PID" 20
e2e_done
