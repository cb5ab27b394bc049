#!/usr/bin/env bash
# Where the window stands: at scale 1 on an ordinary screen, exactly at its
# fixed place; at scale 2 on a 1024 x 768 screen (too small for the fixed
# place), moved just enough to lie within the screen, narrow and widened,
# with every control in sight, and back where it stood after the toggle is
# pressed while fullscreen. Under openbox, in a private session.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
source "$(dirname "$0")/lib/window_states.sh"
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the program said:"; cat "$work"/app-*.log'
start_xvfb 1024x768x24
start_window_manager openbox "$work/wm.log"

# open SCALE: starts the program at that scale; sets app and window.
open() {
  start_program "$work/app-$1.log" "$program" QT_SCALE_FACTOR="$1"
  app=$APP_PID window=$WINDOW
}
lies_within_screen() { lies_within "${1:-$window}" 0 0 1024 768; }
# within_screen [WINDOW]
within_screen() {
  wait_until 10 lies_within_screen "$@" ||
    e2e_fail "it runs off the screen: $(frame_rect "${1:-$window}")"
  local left top right bottom
  read -r left top right bottom < <(frame_rect "${1:-$window}")
  echo "frame from $left,$top to $right,$bottom"
}

open 1
at_fixed_place() {
  local left top
  read -r left top _ < <(frame_rect "$window")
  echo "frame at $left,$top"
  [ "$left" -eq 189 ] && [ "$top" -eq 107 ]
}
check "at scale 1 the window stands at its fixed place" at_fixed_place
close_window "$window"
check_clean_exit "$app" 20

open 2
check "at scale 2 the narrow window lies within the screen" within_screen
narrow=$(client_size "$window" | cut -d' ' -f1)
widened_within_screen() {
  local x y width height left top
  click_control "$window" ">>"
  wide() { [ "$(client_size "$window" | cut -d' ' -f1)" -ge 700 ]; }
  wait_until 20 wide || e2e_fail "the window did not widen: $(client_size "$window")"
  within_screen
  read -r left top < <(window_origin "$window")
  read -r x y width height < <(control_rect Accept "$window")
  echo "Accept at $((left + x)),$((top + y)), $width x $height"
  [ $((left + x + width)) -le 1024 ] || e2e_fail "Accept is cut"
}
check "at scale 2 the widened window lies within the screen, Accept in sight" widened_within_screen
# A long text's box, at scale 2 on this small screen, stays on it whole.
wide_box_within_screen() {
  local box
  click_control "$window" 使用する数字
  xdotool key ctrl+a type "$(printf 'W%.0s' {1..150})"
  click_control "$window" Accept
  box_opened() { box=$(error_box_of "$window"); }
  wait_until 20 box_opened || e2e_fail "no error box"
  within_screen "$box"
  xdotool key Return
  wait_until 20 error_box_closed "$window" || e2e_fail "the box stayed open"
}
check "at scale 2 the error box for a long text lies within the screen" wide_box_within_screen
# The window's place as the display server gives it counts the screen's
# pixels, twice Qt's here: the toggle pressed while the manager holds the
# window must still bring it back where it stood.
check "at scale 2 the toggle pressed while fullscreen leaves the window where it stood" \
  survives "$window" FULLSCREEN "wmctrl -i -r $window -b add,fullscreen" \
  "wmctrl -i -r $window -b remove,fullscreen" "$narrow" "press_toggle $window '<<' person"
close_window "$window"
check_clean_exit "$app" 20
e2e_done
