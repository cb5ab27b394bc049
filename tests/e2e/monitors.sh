#!/usr/bin/env bash
# The window on screens it does not fit as it opens, in a private session.
# Two RandR monitors on one X server, L at scale 1 and R at scale 2, under
# openbox: moved between them, narrow and wide, and the error box on each,
# the window takes its layout's size at the scale of the monitor it is on,
# and started on R, R's; R removed with the window on it, and the monitor
# made smaller under it (each with openbox and with no manager), the window
# comes back wholly onto what is left. Where the window cannot fit the screen
# (1366 x 768 at scale 3, and that screen made 1024 x 768 under it; the
# widened window on 700 x 600 at scale 2) its title bar and left edge stay
# in sight; where it fits (narrow, 700 x 600 at scale 2) its frame lies
# within the screen to the screen's pixel.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
source "$(dirname "$0")/lib/window_states.sh"
need xrandr wmctrl
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the program said:"; cat "$work"/app-*.log'

# sized WINDOW WIDTH HEIGHT: the client area's size in the screen's pixels.
sized() { [ "$(client_size "$1")" = "$2 $3" ]; }
# becomes WINDOW WIDTH HEIGHT: waits for that size, and says what it was.
becomes() {
  wait_until 20 sized "$@" || e2e_fail "the window is $(client_size "$1"), not $2 x $3"
  echo "client $(client_size "$1") at $(window_origin "$1")"
}
# The window moved just enough: sideways, at the height it stood (100).
moved_sideways_only() {
  [ "$(window_origin "$window" | cut -d' ' -f2)" -eq 100 ] || e2e_fail "moved up or down too"
}
# Moves the window's client area to X Y, as a manager or a drag does.
move_to() { xdotool windowmove "$1" "$2" "$3"; }

# --- Two monitors at two scales.
start_xvfb 2448x900x24
xrandr --setmonitor R 1424/376x900/238+1024+0 none >/dev/null
xrandr --setmonitor L 1024/271x768/203+0+0 screen >/dev/null
start_window_manager openbox "$work/wm.log"
start_program "$work/app-monitors.log" "$program" QT_SCREEN_SCALE_FACTORS='L=1;R=2'
app=$APP_PID window=$WINDOW
frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
read -r frame_left frame_right _ <<<"$frame"
# Each layout's outer width in Qt's pixels, less the side frame counted in it.
counted=$((frame_left + frame_right))
narrow=$((207 - counted)) wide=$((360 - counted))

check "on L at scale 1 the narrow window is $narrow x 259" becomes "$window" "$narrow" 259
# Near R's right edge: at twice the size it would run past it.
to_r_narrow() {
  move_to "$window" 2100 100
  becomes "$window" $((2 * narrow)) 518
  wait_until 20 lies_within "$window" 1024 0 2448 900 || e2e_fail "off R: $(frame_rect "$window")"
}
check "moved onto R at scale 2 the narrow window is twice that, within R" to_r_narrow
widened_on_r() {
  learn_controls "$window"
  click_control "$window" ">>"
  becomes "$window" $((2 * wide)) 518
  wait_until 20 lies_within "$window" 1024 0 2448 900 || e2e_fail "off R: $(frame_rect "$window")"
}
check "widened on R the window is twice the wide layout, within R" widened_on_r
# The frame the manager draws on R is the one it drew on L, but half as
# large in Qt's pixels: the window still knows where it stands of its own.
check "on R the toggle pressed while fullscreen leaves the window where it stood, narrow at scale 2" \
  survives "$window" FULLSCREEN "wmctrl -i -r $window -b add,fullscreen" \
  "wmctrl -i -r $window -b remove,fullscreen" $((2 * narrow)) "press_toggle $window '<<' person"
check "and again, wide" \
  survives "$window" FULLSCREEN "wmctrl -i -r $window -b add,fullscreen" \
  "wmctrl -i -r $window -b remove,fullscreen" $((2 * wide)) "press_toggle $window '>>' person"
to_l_wide() {
  move_to "$window" 200 100
  becomes "$window" "$wide" 259
}
check "moved back onto L the wide window is the wide layout at scale 1" to_l_wide
# The box for an entry that is no number, on a monitor: "WIDTH HEIGHT".
box_size_on() {
  local box
  learn_controls "$window"
  click_control "$window" 使用する数字
  xdotool key ctrl+a type x
  click_control "$window" Accept
  box_opened() { box=$(error_box_of "$window"); }
  wait_until 20 box_opened || e2e_fail "no error box"
  box_settled() { lies_within "$box" "$@"; }
  wait_until 20 box_settled "$@" || e2e_fail "the box is off its monitor: $(frame_rect "$box")"
  client_size "$box" >"$work/box-$1"
  xdotool key Return
  wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
}
box_on_both() {
  box_size_on 0 0 1024 768
  move_to "$window" 1300 100
  wait_until 20 sized "$window" $((2 * wide)) 518 || e2e_fail "not widened on R"
  box_size_on 1024 0 2448 900
  local lw lh rw rh
  read -r lw lh <"$work/box-0"
  read -r rw rh <"$work/box-1024"
  echo "the box is $lw x $lh on L, $rw x $rh on R"
  # Text is laid out again at each scale: within a pixel or two of twice.
  [ $((rw - 2 * lw)) -ge -4 ] && [ $((rw - 2 * lw)) -le 4 ] && [ $((rh - 2 * lh)) -ge -4 ] &&
    [ $((rh - 2 * lh)) -le 4 ]
}
check "the error box takes each monitor's scale" box_on_both
removed() {
  xrandr --delmonitor R >/dev/null
  becomes "$window" "$wide" 259
  wait_until 20 lies_within "$window" 0 0 1024 768 || e2e_fail "off L: $(frame_rect "$window")"
  echo "frame $(frame_rect "$window")"
  moved_sideways_only
}
check "R removed with the window on it, the window comes back wholly onto L" removed
# L made 800 x 600 while the program is busy: it reads the monitors once
# both steps are done, and finds L under the name it had, at another size.
# Qt keeps the size it knew for such a monitor, and says nothing.
shrink_l_while_busy() {
  kill -STOP "$app"
  local status=0
  { xrandr --delmonitor L && xrandr --setmonitor L 800/212x600/159+0+0 screen; } >/dev/null ||
    status=$?
  kill -CONT "$app"
  return "$status"
}
shrunk() {
  shrink_l_while_busy
  wait_until 20 lies_within "$window" 0 0 800 600 || e2e_fail "off L: $(frame_rect "$window")"
  echo "frame $(frame_rect "$window")"
}
check "the monitor made smaller under the window, the window comes back wholly onto it" shrunk
close_window "$window"
check_clean_exit "$app" 20 "the program ends with status 0 (two monitors)"
# Started on the monitor at scale 2 (R to the left, under the fixed place).
xrandr --delmonitor L >/dev/null
xrandr --setmonitor R 1424/376x900/238+0+0 screen >/dev/null
xrandr --setmonitor L 1024/271x768/203+1424+0 none >/dev/null
start_program "$work/app-on-r.log" "$program" QT_SCREEN_SCALE_FACTORS='L=1;R=2'
app=$APP_PID window=$WINDOW
check "started on R the window opens at scale 2" becomes "$window" $((2 * narrow)) 518
from_r_to_l() {
  move_to "$window" 1600 100
  becomes "$window" "$narrow" 259
}
check "started on R and moved onto L the window is the narrow layout at scale 1" from_r_to_l
close_window "$window"
check_clean_exit "$app" 20 "the program ends with status 0 (started on R)"
stop_window_manager() {
  kill "$WM_PID" && wait "$WM_PID" 2>/dev/null || true
  WM_PID=""
}
stop_window_manager
# With no manager to move it, R removed with the window on it.
xrandr --delmonitor R >/dev/null
xrandr --delmonitor L >/dev/null
xrandr --setmonitor R 1424/376x900/238+1024+0 none >/dev/null
xrandr --setmonitor L 1024/271x768/203+0+0 screen >/dev/null
start_program "$work/app-bare.log" "$program" QT_SCREEN_SCALE_FACTORS='L=1;R=2'
app=$APP_PID window=$WINDOW
removed_bare() {
  move_to "$window" 2000 100
  becomes "$window" 414 518
  xrandr --delmonitor R >/dev/null
  becomes "$window" 207 259
  wait_until 20 lies_within "$window" 0 0 1024 768 || e2e_fail "off L: $(frame_rect "$window")"
  echo "frame $(frame_rect "$window")"
  moved_sideways_only
}
check "with no manager, R removed with the window on it, the window comes back wholly onto L" \
  removed_bare
check "with no manager, the monitor made smaller under the window, the window comes back wholly onto it" \
  shrunk
close_window "$window"
check_clean_exit "$app" 20 "the program ends with status 0 (no manager)"
stop_xvfb

# --- Screens the window cannot fit, or fits to the pixel.
# cut_right_and_bottom_only SCREEN-W SCREEN-H SCALE: the window does not
# fit the screen; its frame's title bar and left edge are on it, and where
# it runs past the right or the bottom, it stands as near the left or the
# top edge as Qt's pixels at SCALE allow.
cut_right_and_bottom_only() {
  local left top right bottom
  read -r left top right bottom < <(frame_rect "$window")
  [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && { [ "$right" -gt "$1" ] || [ "$bottom" -gt "$2" ]; } &&
    { [ "$right" -le "$1" ] || [ "$left" -lt "$3" ]; } &&
    { [ "$bottom" -le "$2" ] || [ "$top" -lt "$3" ]; }
}
title_and_left_in_sight() {
  wait_until 20 cut_right_and_bottom_only "$@" || true
  echo "frame $(frame_rect "$window") on $1 x $2"
  cut_right_and_bottom_only "$@"
}
start_xvfb 1366x768x24
start_window_manager openbox "$work/wm.log"
start_program "$work/app-3.log" "$program" QT_SCALE_FACTOR=3
app=$APP_PID window=$WINDOW
check "at scale 3 on 1366 x 768 the title bar and left edge stay in sight" \
  title_and_left_in_sight 1366 768 3
# The screen itself made smaller under the window (its output's mode, as
# a laptop's when a projector takes it over).
screen_shrunk() {
  xrandr --newmode 1024x768 65 1024 1048 1184 1344 768 771 777 806 >/dev/null
  xrandr --addmode screen 1024x768 >/dev/null
  xrandr --output screen --mode 1024x768 >/dev/null
  title_and_left_in_sight 1024 768 3
}
check "at scale 3 the screen made 1024 x 768 under the window, it comes back across it" \
  screen_shrunk
close_window "$window"
check_clean_exit "$app" 20 "the program ends with status 0 (scale 3)"
stop_window_manager
stop_xvfb

start_xvfb 700x600x24
start_window_manager openbox "$work/wm.log"
start_program "$work/app-2.log" "$program" QT_SCALE_FACTOR=2
app=$APP_PID window=$WINDOW
narrow_to_the_pixel() {
  wait_until 20 lies_within "$window" 0 0 700 600 || e2e_fail "off the screen: $(frame_rect "$window")"
  echo "frame $(frame_rect "$window")"
}
check "at scale 2 on 700 x 600 the narrow frame lies within the screen to the pixel" narrow_to_the_pixel
wide_left_in_sight() {
  click_control "$window" ">>"
  wide_now() { [ "$(client_size "$window" | cut -d' ' -f1)" -gt 700 ]; }
  wait_until 20 wide_now || e2e_fail "not widened: $(client_size "$window")"
  title_and_left_in_sight 700 600 2
}
check "at scale 2 on 700 x 600 the widened window keeps its title bar and left edge in sight" \
  wide_left_in_sight
close_window "$window"
check_clean_exit "$app" 20 "the program ends with status 0 (700 x 600)"
e2e_done
