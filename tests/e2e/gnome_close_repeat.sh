#!/usr/bin/env bash
# The end of the program under a headless GNOME Shell on Wayland, again and
# again: each run opens the program natively, opens the error box, presses
# the × Qt draws while the box is open and dismisses the box with Return,
# which ends the program. Prints each exit status with how often it came,
# the first lines of what each run that did not end with 0 said, and the
# runs in which a window went with its last frame unanswered
# (frames_answered, which now and then ends in an abort in Qt 6.4); fails
# unless every run ended with status 0 and every frame was answered.
#   gnome_close_repeat.sh PROGRAM RUNS
# Each run's protocol log is kept in PELLAMO_REPEAT_LOGS, where set.
set -euo pipefail
program=$1 runs=$2
source "$(dirname "$0")/desktop.sh"
source "$E2E_HERE/lib/gnome_shell.sh"
need gnome-shell
need_python pyatspi
enter_private_session "$@"
# Under the sanitizers an abort prints the aborting thread's stack.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_abort=1"
work=$E2E_WORK
logs=${PELLAMO_REPEAT_LOGS:-$work/logs}
mkdir -p "$logs"

start_gnome_shell

# click_at LOG X Y: a click at that place on the screen, once the window
# takes the pointer there and the program (its protocol in LOG) has seen it
# come.
click_at() {
  local seen
  wait_until 20 shell_reaches "$2" "$3" || return 1
  seen=$(_pointer_events "$1")
  wait_until 20 _pointer_moved "$1" "$seen" "$2" "$3" || return 1
  shell_click
}
_pointer_events() { grep -c 'wl_pointer@[0-9]*\.\(enter\|motion\)(' "$1" || true; }
_pointer_moved() {
  shell_point $(($3 - 1)) "$4"
  shell_point "$3" "$4"
  [ "$(_pointer_events "$1")" -gt "$2" ]
}
_releases() { grep -c 'wl_pointer@[0-9]*\.button(.*, 0)' "$1" || true; }
_released() { [ "$(_releases "$1")" -gt "$2" ]; }
_shown() { [ -n "$(shell_window MAIN)" ]; }
_box() { [ -n "$(shell_window BOX)" ]; }
_box_gone() { [ -z "$(shell_window BOX)" ]; }

# learn: where AT-SPI has the controls on the screen, in $work/controls.
learn() {
  "$(system_python pyatspi)" "$E2E_HERE/control_places.py" >"$work/controls" ||
    { echo "no places of the controls"; return 1; }
}
_wide() { [ "$(shell_window MAIN | cut -d' ' -f3)" = 360 ]; }
# click LOG NAME: clicks the middle of the control with that accessible
# name, by the window's place and its borders (x, y, side and top, as
# close_once has them).
click() {
  local cx cy cw ch
  read -r cx cy cw ch < <(awk -F'\t' -v name="$2" '$1 == name { print $2 }' "$work/controls")
  click_at "$1" $((x + side + cx + cw / 2)) $((y + top + cy + ch / 2)) || { echo "no click on $2"; return 1; }
}

# close_once LOG: opens the error box of the program just started (its
# protocol in LOG), presses the window's × and dismisses the box; prints the
# step that could not be done, if one could not.
close_once() {
  local log=$1 x y width height client_width client_height side top releases
  wait_until 30 _shown || { echo "no window"; return 1; }
  shell_leave_overview
  wait_until 20 shell_placed MAIN || { echo "the window was never placed"; return 1; }
  learn || return 1
  read -r x y width height _ < <(shell_window MAIN)
  read -r _ _ client_width client_height < <(awk -F'\t' '$1 == "window" { print $2 }' "$work/controls")
  side=$(((width - client_width) / 2))
  top=$((height - client_height - side))
  # The entry is on the wide window's side.
  click "$log" ">>" || return 1
  wait_until 20 _wide || { echo "the toggle never widened the window"; return 1; }
  learn || return 1
  read -r x y width _ < <(shell_window MAIN)
  click "$log" 使用する数字 || return 1
  # Without Control+A: a selection would be offered as the primary one,
  # whose data Qt 6.4 never frees, and the leak check would fail the run.
  shell_type "$log" a b c || { echo "no key reached the program"; return 1; }
  click "$log" Accept || return 1
  wait_until 20 _box || { echo "no error box"; return 1; }
  releases=$(_releases "$log")
  click_at "$log" $((x + width - 8 - 9)) $((y + top / 2)) || { echo "no click on the ×"; return 1; }
  wait_until 20 _released "$log" "$releases" || { echo "the × never reached the program"; return 1; }
  shell_focus BOX
  wait_until 20 shell_has_focus BOX || { echo "the box never took the keyboard"; return 1; }
  shell_key Return
  wait_until 20 _box_gone || { echo "Return left the box open"; return 1; }
}

declare -A statuses=()
unanswered=0
for run in $(seq "$runs"); do
  log="$logs/run-$run.log"
  start_on_wayland "$log" "$program"
  app=$APP_PID
  step=""
  close_once "$log" >"$work/step" || step=$(cat "$work/step")
  # A step left undone leaves the program as it is: it is ended.
  [ -z "$step" ] || kill -KILL "$app" 2>/dev/null || true
  if wait_until 20 _e2e_ended "$app"; then
    wait "$app" && status=0 || status=$?
  else
    status=hung
    kill -KILL "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
  fi
  # What the sanitizers and libwayland said, beside the status.
  if grep -q "Assertion .* failed" "$log"; then
    status="$status ($(grep -o "[a-z_]*: Assertion .* failed" "$log" | head -n1))"
  elif grep -q "LeakSanitizer: detected memory leaks" "$log"; then
    status="$status (leaks)"
  fi
  [ -z "$step" ] || status="$status, after: $step"
  statuses[$status]=$((${statuses[$status]:-0} + 1))
  # A run ended before its close has no end to read.
  if [ -z "$step" ] && ! frames_answered "$log" >"$work/frames"; then
    unanswered=$((unanswered + 1))
    echo "run $run: $(tr '\n' ' ' <"$work/frames")"
  fi
  if [ "$status" != 0 ]; then
    echo "run $run: status $status"
    # Only what is not the protocol (it may all be).
    { grep -v '^\[' "$log" || true; } | sed -n '1,40s/^/    /p'
  fi
done
echo "exit statuses of $runs runs:"
for status in "${!statuses[@]}"; do echo "  status $status: ${statuses[$status]}"; done
echo "runs in which a window went with its last frame unanswered: $unanswered"
[ "${statuses[0]:-0}" -eq "$runs" ] && [ "$unanswered" -eq 0 ]
