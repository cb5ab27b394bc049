#!/usr/bin/env bash
# The toggle pressed while the manager holds the window fullscreen, under a
# manager of our own (scripted_manager.py) that, as it lets the window go,
# refuses the window's next request to move or resize it, saying it stands
# where it was put: Qt's widget then believes it stands where it asked, and
# Qt would send nothing more. Each way, narrow to wide and back, the window
# must still end where it stood, at the width the press gave it. Then, in a
# frame window a pixel past the frame the manager says all round (as
# mutter's), the window let go with its state said at once and put back
# only at its next request (mutter's order, read in between on a busy
# machine): it must still end where it stood.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
source "$(dirname "$0")/lib/window_states.sh"
need wmctrl
need_python pyatspi Xlib
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the manager said:"; cat "$work/wm.log"; echo "--- the program said:"; cat "$work"/app*.log'

start_xvfb 1024x768x24
start_window_manager scripted "$work/wm.log" "$work/refuse-next"
start_program "$work/app.log" "$program"
window=$WINDOW
# The manager's sides are 1 and 1.
narrow=$((207 - 2)) wide=$((360 - 2))

# held_and_refused WIDTH CAPTION: fullscreen, the press, and the let-go with
# the window's next request refused; the window back where it stood at
# WIDTH, after the manager did hold it and did refuse a request.
held_and_refused() {
  local before out
  before=$(grep -c '^refused' "$work/wm.log" || true)
  out=$(survives "$window" FULLSCREEN "wmctrl -i -r $window -b add,fullscreen" \
    "touch $work/refuse-next; wmctrl -i -r $window -b remove,fullscreen" \
    "$1" "press_toggle $window '$2'") || { echo "$out"; return 1; }
  echo "$out"
  [[ $out == granted* ]] || { echo "the manager did not hold the window"; return 1; }
  [ "$(grep -c '^refused' "$work/wm.log")" -gt "$before" ] ||
    { echo "the manager refused no request"; return 1; }
  grep '^refused' "$work/wm.log" | tail -n1
}
check "narrow to wide, the first request after the let-go refused" held_and_refused "$wide" ">>"
check "wide to narrow, the first request after the let-go refused" held_and_refused "$narrow" "<<"
close_window "$window"
check_clean_exit "$APP_PID" 20

# A program of its own, which has never been let go: where it stands of
# its own is known only from its frame. It is put somewhere first, as a
# person would, and learns its place from the server's report of the move.
xprop -root -f _SCRIPTED_INVISIBLE_BORDER 32c -set _SCRIPTED_INVISIBLE_BORDER 1
start_program "$work/app-invisible.log" "$program"
window=$WINDOW
at_300() { [ "$(window_origin "$window")" = "300 200" ]; }
state_said_first() {
  local out
  xdotool windowmove "$window" 300 200
  wait_until 20 at_300 || e2e_fail "the window did not move to 300,200: $(window_origin "$window")"
  xprop -root -f _SCRIPTED_STATE_FIRST 32c -set _SCRIPTED_STATE_FIRST 1
  out=$(survives "$window" FULLSCREEN "wmctrl -i -r $window -b add,fullscreen" \
    "wmctrl -i -r $window -b remove,fullscreen" "$wide" "press_toggle $window '>>'") ||
    { echo "$out"; return 1; }
  echo "$out"
  [[ $out == granted* ]] || { echo "the manager did not hold the window"; return 1; }
  grep -q '^state first' "$work/wm.log" || { echo "the manager did not say the state first"; return 1; }
}
check "narrow to wide in a frame wider than said, the state said before the window is put back" \
  state_said_first
e2e_done
