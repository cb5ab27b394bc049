#!/usr/bin/env bash
# Opens the program under a real window manager (openbox, xfwm4, metacity,
# fluxbox or icewm) on Xvfb, in a private session, and checks what its frame
# does to the window: each layout's client width is the outer width less the
# side frame (at most 7 pixels of it counted), the toggle alternates and
# returns exactly, its size hints never bounding no size; only move and
# close are offered; fullscreen, maximise,
# minimise and shade, asked for through EWMH and the manager's own keys,
# leave the window where and as it was once withdrawn (a refusal known from
# the manager's answer to a round trip, which waits for it); the error box is
# modal, transient for the window and centred over it.
set -euo pipefail
program=$1
manager=$2
source "$(dirname "$0")/desktop.sh"
source "$(dirname "$0")/lib/window_states.sh"
need wmctrl xclip
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- under $manager; the program said:"; cat "$work/app.log"'

start_xvfb 1024x768x24
start_window_manager "$manager" "$work/wm.log"
start_program "$work/app.log" "$program"
app=$APP_PID window=$WINDOW

width() { client_size "$window" | cut -d' ' -f1; }
# Clicks a control once the window has the focus (fluxbox takes a click on a
# window without it as the focusing one) and shows its controls again (after
# a minimise or shade, a click can come before the window is back).
click() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  wait_until 10 painted "$window" || true
  click_control "$window" "$1"
}
frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
read -r frame_left frame_right _ < <(tr -d ',' <<<"$frame")
counted=$((frame_left + frame_right > 7 ? 7 : frame_left + frame_right))
narrow=$((207 - counted)) wide=$((360 - counted))
is_width() { [ "$(width)" -eq "$1" ]; }
# toggle_to WIDTH: presses the toggle, whatever its caption, and waits for
# the client width.
toggle_to() {
  local caption=">>"
  is_width "$narrow" || caption="<<"
  click "$caption"
  wait_until 20 is_width "$1" || e2e_fail "client width $(width) after $caption, not $1"
}

widths_count_the_frame() {
  wait_until 20 is_width "$narrow" || e2e_fail "narrow client width $(width), not $narrow (frame $frame)"
  toggle_to "$wide"
  toggle_to "$narrow"
  toggle_to "$wide"
  echo "frame (left, right, top, bottom): $frame; client widths: narrow $narrow, wide $wide, narrow $narrow, wide $wide"
}
check "each layout's width counts at most 7 pixels of the frame, and the toggle returns exactly" \
  widths_count_the_frame

# The size hints as each is written, while the toggle narrows and widens the
# window: the manager may read them between two changes, and a minimum above
# the maximum there bounds no size at all.
hints_always_bound() {
  local log=$work/hints.log
  "$(system_python Xlib)" "$E2E_HERE/size_hints_log.py" "$window" >"$log" 2>&1 &
  # Not local: the trap ends the recorder when the check's own shell ends,
  # however it ends.
  recorder=$!
  trap 'kill "$recorder" 2>/dev/null || true' EXIT
  wait_until 10 grep -qs recording "$log" || e2e_fail "nothing recorded: $(cat "$log")"
  toggle_to "$narrow"
  toggle_to "$wide"
  kill "$recorder"
  wait "$recorder" 2>/dev/null || true
  grep '^min' "$log" | sort | uniq -c
  [ "$(grep -c '^min' "$log")" -ge 2 ] || e2e_fail "no size hints written"
  awk '/^min/ && ($2 > $5 || $3 > $6) { above = 1 } END { exit above }' "$log" ||
    e2e_fail "a minimum above the maximum"
}
check "the size hints never set a minimum above the maximum, even between two changes" \
  hints_always_bound

# No resizing, minimising or maximising by Motif hints.
only_move_and_close() {
  local motif actions action
  motif=$(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //')
  [ "$motif" = "0x3, 0x24, 0x1a, 0x0, 0x0" ] || e2e_fail "Motif hints $motif"
  actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //')
  echo "allowed actions: $actions"
  for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
    ! grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || e2e_fail "$action allowed"
  done
  # openbox never lets Motif hints take away minimising; xfwm4 does.
  if [ "$manager" = xfwm4 ]; then
    ! grep -q "_NET_WM_ACTION_MINIMIZE" <<<"$actions" || e2e_fail "MINIMIZE allowed"
  fi
}
check "only move and close are offered" only_move_and_close

# A refusal is known from the manager's answer to a round trip sent after
# the ask (survives): the answer must wait for the manager. Held up, it
# cannot answer; let go, it does.
round_trip_waits_for_the_manager() {
  local trip sent_while_held=no answered_while_held=no status=0
  kill -STOP "$WM_PID"
  "$(system_python Xlib)" "$E2E_HERE/manager_round_trip.py" 20 >"$work/trip.out" &
  trip=$!
  ! wait_until 20 grep -qs sent "$work/trip.out" || sent_while_held=yes
  kill -0 "$trip" 2>/dev/null || answered_while_held=yes
  echo "held: $(ps -o stat= -p "$WM_PID")"
  kill -CONT "$WM_PID"
  wait "$trip" || status=$?
  echo "status $status: $(cat "$work/trip.out")"
  [ "$sent_while_held" = yes ] || e2e_fail "the round trip was not sent while the manager was held up"
  [ "$answered_while_held" = no ] || e2e_fail "answered while the manager was held up"
  [ "$status" -eq 0 ] || e2e_fail "no answer once the manager went on (status $status)"
  echo "answered only once the manager went on"
}
if [ "$manager" = fluxbox ]; then
  echo "fluxbox answers no round trip: a state asked of it is given 5 s to show"
else
  check "the manager answers a round trip only once it has taken what came before" \
    round_trip_waits_for_the_manager
fi

# What a window manager can do to a window, asked for and withdrawn: the
# window then stands where it stood, framed as it was, at its fixed size.
# A request the manager refuses changes nothing; one it grants is waited for
# before it is withdrawn.
ewmh_actions() {
  check "$1: fullscreen (EWMH) leaves the window as it was" survives "$window" FULLSCREEN \
    "wmctrl -i -r $window -b add,fullscreen" "wmctrl -i -r $window -b remove,fullscreen"
  check "$1: maximise (EWMH) leaves the window as it was" survives "$window" MAXIMIZED \
    "wmctrl -i -r $window -b add,maximized_vert,maximized_horz" \
    "wmctrl -i -r $window -b remove,maximized_vert,maximized_horz"
  check "$1: shade (EWMH) leaves the window as it was" survives "$window" SHADED \
    "wmctrl -i -r $window -b add,shaded" "wmctrl -i -r $window -b remove,shaded"
  check "$1: minimise leaves the window as it was" survives "$window" HIDDEN \
    "xdotool windowminimize $window" "wmctrl -i -a $window"
}
# The managers' own keys, in their default settings (openbox, started with
# no configuration, has none): Alt+F11 toggles fullscreen, Alt+F10
# maximising, Alt+F9 minimises, and icewm's Alt+F12 shades.
key_actions() {
  case "$manager" in
    xfwm4 | metacity | fluxbox | icewm)
      check "$1: fullscreen (Alt+F11) leaves the window as it was" survives "$window" FULLSCREEN \
        "xdotool key alt+F11" "xdotool key alt+F11"
      check "$1: maximise (Alt+F10) leaves the window as it was" survives "$window" MAXIMIZED \
        "xdotool key alt+F10" "xdotool key alt+F10"
      check "$1: minimise (Alt+F9) leaves the window as it was" survives "$window" HIDDEN \
        "xdotool key alt+F9" "wmctrl -i -a $window"
      ;;
  esac
  if [ "$manager" = icewm ]; then
    check "$1: shade (Alt+F12) leaves the window as it was" survives "$window" SHADED \
      "xdotool key alt+F12" "xdotool key alt+F12"
  fi
}
# The toggle pressed while the manager holds the window fullscreen or
# maximised: once the manager lets go, the window stands where it stood, at
# the width the press gave it.
# held_toggles WHICH: one press in each held state, each the other way.
held_toggles() {
  local width caption
  read -r width caption < <(next_toggle "$window" "$narrow" "$wide")
  check "the toggle pressed while fullscreen (EWMH) keeps the window's place, $1" survives \
    "$window" FULLSCREEN "wmctrl -i -r $window -b add,fullscreen" "wmctrl -i -r $window -b remove,fullscreen" \
    "$width" "press_toggle $window '$caption'"
  case "$manager" in
    xfwm4 | metacity | fluxbox | icewm)
      read -r width caption < <(next_toggle "$window" "$narrow" "$wide")
      check "the toggle pressed while maximised (Alt+F10) keeps the window's place, $1" survives \
        "$window" MAXIMIZED "xdotool key alt+F10" "xdotool key alt+F10" \
        "$width" "press_toggle $window '$caption'"
      ;;
  esac
}
held_toggles "first time"
held_toggles "second time"

echo "wide: $(state_of "$window")"
ewmh_actions wide
key_actions wide
check "<< narrows the window after the actions" toggle_to "$narrow"
echo "narrow: $(state_of "$window")"
ewmh_actions narrow
key_actions narrow
check ">> widens the window after the actions" toggle_to "$wide"

# The error box: transient for the window, centred over it, modal, and the
# window takes no input while it is open.
error_box() {
  local box transient bx by wx wy
  xdotool mousemove 1 1 click 1 >/dev/null
  click 使用する数字
  xdotool key ctrl+a type abc
  click Accept
  box_opened() { box=$(error_box_of "$window"); }
  wait_until 20 box_opened || e2e_fail "no error box"
  transient=$(xprop -id "$box" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
  [ "$((transient))" -eq "$window" ] || e2e_fail "the box is transient for $transient, not $window"
  xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || e2e_fail "the box is not modal"
  centre() {
    local x y w h
    read -r x y < <(window_origin "$1")
    read -r w h < <(client_size "$1")
    echo $((x + w / 2)) $((y + h / 2))
  }
  read -r bx by < <(centre "$box")
  read -r wx wy < <(centre "$window")
  echo "error box centre $bx,$by; window centre $wx,$wy"
  # The box centres its frame on the window's; a manager that places it
  # itself by the window's client area puts it higher by half a title bar.
  [ $((bx - wx)) -ge -10 ] && [ $((bx - wx)) -le 10 ] && [ $((wy - by)) -ge -10 ] &&
    [ $((wy - by)) -le 40 ] || e2e_fail "the box is not over the window"
  # Ctrl+C copies the message, on X11 as on Windows (pressed again while the
  # manager is still giving the box the focus).
  # A click on its text gives the box the focus under any manager, where
  # asking for it may be turned down while the manager is busy.
  copied() {
    local x y w h
    read -r x y < <(window_origin "$box")
    read -r w h < <(client_size "$box")
    xdotool windowactivate "$box" 2>/dev/null || true
    xdotool mousemove $((x + w / 4)) $((y + h / 4)) click 1
    xdotool key ctrl+c
    xclip -o -selection clipboard 2>/dev/null | grep -q "'abc' は整数ではありません\."
  }
  wait_until 30 copied ||
    e2e_fail "Ctrl+C did not copy the message; the focus was on $(xdotool getwindowfocus 2>&1), the box is $box; the clipboard held: $(xclip -o -selection clipboard 2>&1 | head -c 200)"
  click_control "$window" "<<"
  xdotool key Return  # the box has the focus
  wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
  is_width "$wide" || e2e_fail "the window took a click while the box was open"
}
check "the error box is modal, transient for the window, over it, and copies its message" error_box

# The box offers neither minimising nor maximising, as the window does not.
# openbox offers minimising all the same, and a minimise there takes the
# window with the box, both coming back together: no window is left
# blocked with nothing in sight.
box_offers_no_minimise_or_maximise() {
  local box motif actions action
  click 使用する数字
  xdotool key ctrl+a type abc
  click Accept
  box_opened() { box=$(error_box_of "$window"); }
  wait_until 20 box_opened || e2e_fail "no error box"
  _actions_set() { xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | grep -q =; }
  wait_until 20 _actions_set || e2e_fail "the manager set no allowed actions on the box"
  motif=$(xprop -id "$box" _MOTIF_WM_HINTS | sed 's/.*= //')
  actions=$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //')
  echo "Motif hints $motif; allowed actions: $actions"
  # Functions: move, resize and close (no minimise 0x8 or maximise 0x10);
  # decorations: no minimise 0x20 or maximise 0x40 button.
  [ "$motif" = "0x3, 0x26, 0x1e, 0x0, 0x0" ] || e2e_fail "Motif hints $motif"
  for action in MAXIMIZE_HORZ MAXIMIZE_VERT; do
    ! grep -q "_NET_WM_ACTION_$action\b" <<<"$actions" || e2e_fail "$action allowed"
  done
  if [ "$manager" = openbox ]; then
    xdotool windowminimize "$box"
    _both_hidden() { _ws_unmapped "$box" && _ws_unmapped "$window"; }
    wait_until 20 _both_hidden || e2e_fail "the box minimised without the window: $(state_of "$window")"
    wmctrl -i -a "$window"
    _both_back() { ! _ws_unmapped "$box" && ! _ws_unmapped "$window" && [ "$(xdotool getwindowfocus)" = "$box" ]; }
    wait_until 20 _both_back ||
      e2e_fail "after the window was activated: box $(state_of "$box"), window $(state_of "$window"), focus $(xdotool getwindowfocus)"
    echo "minimised, the box took the window with it, and both came back, the box with the keyboard"
  else
    ! grep -q "_NET_WM_ACTION_MINIMIZE" <<<"$actions" || e2e_fail "MINIMIZE allowed"
  fi
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key Return
  wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
}
check "the error box offers no minimise or maximise (openbox's minimise takes the window along)" \
  box_offers_no_minimise_or_maximise

# within_screen TEXT: the box for a text that would not fit stands within
# the screen, framed, with its OK button in sight.
within_screen() {
  local box x y w h fl fr ft fb
  printf '%s' "$1" | xclip -selection clipboard -i
  click 使用する数字
  xdotool key ctrl+a ctrl+v
  click Accept
  box_opened() { box=$(error_box_of "$window"); }
  wait_until 20 box_opened || e2e_fail "no error box"
  read -r x y < <(window_origin "$box")
  read -r w h < <(client_size "$box")
  read -r fl fr ft fb < <(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "the box: $w x $h at $x,$y"
  xdotool key Return
  wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
  [ $((x - fl)) -ge 0 ] && [ $((y - ft)) -ge 0 ] && [ $((x + w + fr)) -le 1024 ] &&
    [ $((y + h + fb)) -le 768 ] || e2e_fail "it runs off the screen"
}
check "the box for a word too long to wrap stands within the screen" \
  within_screen "$(printf '9%.0s' $(seq 450))"
check "the box for a hundred line separators stands within the screen" \
  within_screen "a$(printf '\u2028%.0s' $(seq 100))b"
check "the box for 22 wrapped lines of Tibetan stands within the screen" \
  within_screen "$(printf 'བསྒྲུབསབསྒྲུབསབསྒྲུབསབསྒྲུབསབསྒྲུབསབསྒྲུབསཀཀཀ %.0s' $(seq 22))"

close_window "$window"
check_clean_exit "$app" 20
e2e_done
