#!/usr/bin/env bash
# Under a headless GNOME Shell on Wayland, where the program draws its own
# title bar (Qt's, with a maximise box it cannot leave out): a press of that
# box leaves the window where it stands at its size; the error box's own
# maximise box leaves the box where mutter put it, and its minimise box
# brings it back in view; the error box takes a
# close of the window, by the × Qt draws, and the program ends once the box
# is dismissed, the box and the window each going only once their last
# frame is answered; the program is listed once on the accessibility bus. And
# what is right elsewhere: the narrow and wide widths, the box is the
# window's. On mutter's Xwayland: the box centred over the window, and
# mutter's close while it is open.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
source "$E2E_HERE/lib/gnome_shell.sh"
need gnome-shell
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the program said, natively:"; grep -v "^\[" "$work/app.log" | tail -n 80
  echo "--- on Xwayland:"; tail -n 20 "$work/app-x11.log" 2>/dev/null'

start_gnome_shell xwayland
start_on_wayland "$work/app.log" "$program"
app=$APP_PID
_shown() { [ -n "$(shell_window MAIN)" ]; }
wait_until 30 _shown || e2e_fail "no window titled Pellamo: $(tail -n 5 "$work/app.log")"
shell_leave_overview
wait_until 20 shell_placed MAIN || e2e_fail "the window was never placed: $(shell_window MAIN)"

# Qt's bridge lists the window with its controls; anything else listed as
# the program shows nothing.
_listed() {
  "$(system_python pyatspi)" -c '
import pyatspi
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and (app.name or "").lower() == "pellamo":
        print(app.get_toolkit_name(), app.childCount)'
}
_qt_listed() { _listed | grep -q '^Qt [1-9]'; }
registered_once() {
  wait_until 20 _qt_listed || e2e_fail "Qt never listed the program: $(_listed | tr '\n' ' ')"
  # Qt's bridge registers as the window is shown; another, as GTK's, as
  # the application starts, before it.
  local listed
  listed=$(_listed)
  echo "listed (toolkit, children): $(echo "$listed" | tr '\n' ' ')"
  [ "$(echo "$listed" | wc -l)" -eq 1 ] || e2e_fail "the program is listed more than once"
}
check "the program is listed once on the accessibility bus" registered_once
"$(system_python pyatspi)" "$E2E_HERE/control_places.py" >"$work/controls" ||
  e2e_fail "AT-SPI gave no places of the controls"
read -r x y width height _ < <(shell_window MAIN)
read -r _ _ client_width client_height < <(awk -F'\t' '$1 == "window" { print $2 }' "$work/controls")
# Qt's title bar and borders, around the client area.
side=$(((width - client_width) / 2))
top=$((height - client_height - side))

# click_at X Y: a click at that place on the screen, once the window takes
# the pointer there and the program has seen it come.
click_at() {
  local seen
  wait_until 20 shell_reaches "$1" "$2" ||
    e2e_fail "no window takes the pointer at $1,$2, but $(shell_actor_at "$1" "$2")"
  seen=$(_pointer_events)
  wait_until 20 _pointer_moved "$seen" "$1" "$2" ||
    e2e_fail "the pointer never reached the program at $1,$2"
  shell_click
}
_pointer_events() { grep -c 'wl_pointer@[0-9]*\.\(enter\|motion\)(' "$work/app.log" || true; }
_pointer_moved() {
  shell_point $(($2 - 1)) "$3"
  shell_point "$2" "$3"
  [ "$(_pointer_events)" -gt "$1" ]
}
# click NAME: clicks the middle of the control with that accessible name.
click() {
  local cx cy cw ch wx wy
  read -r cx cy cw ch < <(awk -F'\t' -v name="$1" '$1 == name { print $2 }' "$work/controls")
  read -r wx wy _ < <(shell_window MAIN)
  click_at $((wx + side + cx + cw / 2)) $((wy + top + cy + ch / 2))
}
# sent REQUEST: how many times the program has asked for it.
sent() { grep -c -- "-> xdg_toplevel@[0-9]*\.$1" "$work/app.log" || true; }

narrow() {
  [ "$client_width" = 201 ] || e2e_fail "client width $client_width, not 201 (207 less Qt's 3-pixel sides)"
  echo "frame ${width}x$height at $x,$y, client ${client_width}x$client_height"
}
check "the window opens narrow, 201 pixels wide inside Qt's borders" narrow

# Qt's title bar has its buttons at the right, 18 pixels wide with 5
# between them and 8 beside the last: close, maximise, minimise.
_pressed_maximise() { [ "$(sent set_maximized)" -ge 1 ]; }
_handed_back() { [ "$(sent unset_maximized)" -ge 1 ]; }
_stands() { [ "$(shell_window MAIN)" = "$x $y $width $height 0" ]; }
# mutter applies the state it configures in answer with the frame the
# program commits after taking that configure.
_drawn_after_hand_back() {
  sed -n '/-> xdg_toplevel@[0-9]*\.unset_maximized(/,$p' "$work/app.log" | awk '
    /xdg_toplevel@[0-9]+\.configure\(/ { configured = 1; acked = 0; drawn = 0 }
    configured && /-> xdg_surface@[0-9]+\.ack_configure\(/ { acked = 1 }
    acked && /-> wl_surface@[0-9]+\.commit\(\)/ { drawn = 1 }
    END { exit !drawn }'
}
click_at $((x + width - 8 - 18 - 5 - 9)) $((y + top / 2))
wait_until 20 _pressed_maximise || e2e_fail "the press of the maximise box never reached the program"
maximise_box_leaves_it() {
  # Given back, the window is put where it stood; not given back, mutter
  # keeps it in the corner.
  wait_until 10 _handed_back || true
  wait_until 10 _drawn_after_hand_back ||
    e2e_fail "no frame drawn after mutter's answer to the hand-back ($(sent unset_maximized) sent)"
  wait_until 10 _stands ||
    e2e_fail "after the press: $(shell_window MAIN) (x y width height maximised), not $x $y $width $height 0"
  echo "the press was given back ($(sent unset_maximized) time), the window stands at $x,$y, ${width}x$height"
}
check "a press of Qt's maximise box leaves the window where it stands, at its size" maximise_box_leaves_it


click ">>"
_wide() { [ "$(shell_window MAIN | cut -d' ' -f3)" = 360 ]; }
wide() {
  wait_until 20 _wide || e2e_fail "frame $(shell_window MAIN), not 360 wide"
  echo "frame $(shell_window MAIN)"
}
check "the toggle widens the window to 354 pixels inside Qt's borders" wide
"$(system_python pyatspi)" "$E2E_HERE/control_places.py" >"$work/controls" ||
  e2e_fail "AT-SPI gave no places of the controls"
click 使用する数字
# Typed after what the field holds, without Control+A: a selection would be
# offered as the primary one, whose data Qt 6.4 on Wayland now and then
# never frees, and the leak check would fail the run.
shell_type "$work/app.log" a b c || e2e_fail "no key reached the program"
click Accept
_box() { [ -n "$(shell_window BOX)" ]; }
wait_until 20 _box || e2e_fail "no error box"
box_is_the_windows() { echo "box $(shell_window BOX) over window $(shell_window MAIN)"; }
check "the error box is the window's" box_is_the_windows

# The box's own title bar, Qt's as the window's: its maximise box is handed
# back and the box stays where mutter put it; its minimise box, which would
# hide the box and leave the window blocked with nothing in sight, brings
# the box back in view, with the keyboard.

wait_until 20 shell_placed BOX || e2e_fail "the box was never placed: $(shell_window BOX)"
read -r box_x box_y box_width box_height _ < <(shell_window BOX)
# box_button N: a click on the box's Nth button from the right (0 the ×).
box_button() { click_at $((box_x + box_width - 8 - 9 - $1 * (18 + 5))) $((box_y + top / 2)); }
_box_stands() { [ "$(shell_window BOX)" = "$box_x $box_y $box_width $box_height 0" ]; }
box_maximise_box_leaves_it() {
  local pressed handed_back
  pressed=$(sent set_maximized) handed_back=$(sent unset_maximized)
  box_button 1
  _box_pressed() { [ "$(sent set_maximized)" -gt "$pressed" ]; }
  wait_until 20 _box_pressed || e2e_fail "the press of the box's maximise box never reached the program"
  # Not given back, mutter keeps the box in the corner, maximised.
  _box_handed_back() { [ "$(sent unset_maximized)" -gt "$handed_back" ]; }
  wait_until 10 _box_handed_back || true
  wait_until 10 _box_stands ||
    e2e_fail "after the press: $(shell_window BOX) (x y width height maximised), not $box_x $box_y $box_width $box_height 0; $(($(sent unset_maximized) - handed_back)) handed back"
  echo "handed back $(($(sent unset_maximized) - handed_back)) time, the box stands at $box_x,$box_y, ${box_width}x$box_height"
}
check "a press of the box's maximise box leaves the box where mutter put it" box_maximise_box_leaves_it

box_minimise_box_brings_it_back() {
  shell_watch_minimise BOX
  box_button 2
  wait_until 20 shell_was_minimised || e2e_fail "the press of the box's minimise box never minimised it"
  _box_back() { [ "$(shell_window_seen BOX)" = "false true" ]; }
  wait_until 20 _box_back || e2e_fail "the box (minimised, in view) is $(shell_window_seen BOX)"
  wait_until 20 shell_placed BOX || e2e_fail "the box came back, but was never placed: $(shell_window BOX)"
  wait_until 20 shell_has_focus BOX || e2e_fail "the box came back without the keyboard"
  echo "minimised, the box came back at $(shell_window BOX), with the keyboard"
}
check "a press of the box's minimise box brings the box back in view, with the keyboard" \
  box_minimise_box_brings_it_back

# The × of the window's own title bar, while the box is open.
read -r x y width _ < <(shell_window MAIN)
releases=$(grep -c 'wl_pointer@[0-9]*\.button(.*, 0)' "$work/app.log" || true)
click_at $((x + width - 8 - 9)) $((y + top / 2))
_released() { [ "$(grep -c 'wl_pointer@[0-9]*\.button(.*, 0)' "$work/app.log" || true)" -gt "$releases" ]; }
wait_until 20 _released || e2e_fail "the click on the × never reached the program"
check "the × of the window leaves the box open" box_stays_open "$app" "the ×" _box
# The click gave the window the keyboard; the user turns to the box.
shell_focus BOX
wait_until 20 shell_has_focus BOX || e2e_fail "the box never took the keyboard"
shell_key Return
_box_gone() { [ -z "$(shell_window BOX)" ]; }
wait_until 20 _box_gone || e2e_fail "Return left the box open"
check_clean_exit "$app" 10 "the × pressed while the box was open ends the program once the box is dismissed"
check "the box and the window each went with their last frame answered" frames_answered "$work/app.log"

# --- On mutter's Xwayland, where mutter draws the frame: the box centred
# frame over frame, and mutter's close while it is open.
start_program "$work/app-x11.log" "$program" QT_QPA_PLATFORM=xcb
app=$APP_PID window=$WINDOW
click_control "$window" ">>"
_wide_x11() { [ "$(client_size "$window" | cut -d' ' -f1)" = 360 ]; }
wait_until 20 _wide_x11 || e2e_fail "the toggle never widened the window: $(client_size "$window")"
click_control "$window" 使用する数字
xdotool key ctrl+a type abc
click_control "$window" Accept
wait_until 20 _box || e2e_fail "no error box on Xwayland"
check "on Xwayland the error box stands centred over the window, frame over frame" frames_centred shell_window
shell_eval "$(_gs_windows MAIN).forEach(w => w.delete(global.get_current_time())); ''" >/dev/null
shell_focus BOX
wait_until 20 shell_has_focus BOX || e2e_fail "the box never took the keyboard"
# The copy, answered once the program has taken what came before it, shows
# that the close reached the program while the box was open.
box_copies abc
check "on Xwayland mutter's close leaves the box open" box_stays_open "$app" "mutter's close" _box
xdotool key Return
check_clean_exit "$app" 10 "on Xwayland mutter's close while the box was open ends the program once it is dismissed"
e2e_done
