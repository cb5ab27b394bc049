#!/usr/bin/env bash
# A close request ends the program wherever it falls: sent while the error
# box is open (the program ends once the box is dismissed), sent the moment
# the box goes, again and again, and sent while the accessibility bus does
# not answer. Under icewm on Xvfb, in a private session, with accessibility
# on (which holds key presses back while it asks the bus about them).
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
need xclip
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the program said:"; cat "$work/app.log"'

start_xvfb 1024x768x24
start_window_manager icewm "$work/wm.log"

# open_box: starts the program, shows its settings and has it open an error
# box for a setting that is not a number; sets app, window and box.
open_box() {
  start_program "$work/app.log" "$program"
  app=$APP_PID window=$WINDOW
  wait_until 20 painted "$window" || e2e_fail "the window never painted"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  click_control "$window" ">>"
  wait_until 20 _wide || e2e_fail "the settings never showed"
  click_control "$window" 使用する数字
  xdotool key ctrl+a type abc
  click_control "$window" Accept
  wait_until 20 _box_opened || e2e_fail "no error box"
}
_wide() { [ "$(client_size "$window" | cut -d' ' -f1)" -gt 300 ]; }
_box_opened() { box=$(error_box_of "$window"); }
_box_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
# key_in_box KEYS: presses them with the focus in the box.
key_in_box() {
  wait_until 20 _box_has_focus || xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key "$1"
}
_copied() { xclip -o -selection clipboard 2>/dev/null | grep -q "'abc' は整数ではありません\."; }

# While the box is open the window takes no input, but the close request
# is the user's word that the program should end.
# Ctrl+C, pressed after the request and answered once the program has
# taken it (accessibility holds key presses back, never a close request),
# shows that the request reached the program while the box was open.
open_box
echo -n | xclip -selection clipboard -i
close_window "$window"
key_in_box ctrl+c
wait_until 20 _copied || e2e_fail "the box never copied its message"
_box() { error_box_of "$window" >/dev/null; }
check "a close request while the box is open leaves the box open" \
  box_stays_open "$app" "the close request" _box
key_in_box Return
check_clean_exit "$app" 10 "a close request while the box is open ends the program once it is dismissed"

# The request sent right after Return reaches the program before, while or
# after the box goes.
for round in 1 2 3; do
  open_box
  key_in_box Return
  close_window "$window"
  check_clean_exit "$app" 10 "a close request the moment the box goes ends the program, round $round"
done

# Closing must not wait on an accessibility bus that does not answer: the
# session's own bus daemon and registry are stopped meanwhile.
start_program "$work/app.log" "$program"
app=$APP_PID window=$WINDOW
wait_until 20 painted "$window" || e2e_fail "the window never painted"
# The bus daemon is this session's: its address lies in the session's own
# runtime folder.
bus=$(ps -ewwo pid=,args= | awk -v address="$XDG_RUNTIME_DIR/at-spi/bus" '
  index($0, address) && /accessibility\.conf/ { print $1; exit }')
[ -n "$bus" ] || e2e_fail "no accessibility bus of this session's found"
kill -STOP "$bus"
at_exit "kill -CONT $bus"
close_window "$window"
check_clean_exit "$app" 3 "with the accessibility bus not answering, a close request ends the program within 3 s"
kill -CONT "$bus"
e2e_done
