#!/usr/bin/env bash
# Opens the program under a real window manager (openbox, xfwm4, metacity,
# fluxbox or icewm) on Xvfb, in a private session, and checks what its frame
# does to the window: each layout's client width is the outer width less the
# side frame (at most 7 pixels of it counted), the toggle alternates and
# returns exactly; only move and close are offered; fullscreen, maximise,
# minimise and shade, asked for through EWMH and the manager's own keys,
# leave the window where and as it was once withdrawn; the error box is
# modal, transient for the window and centred over it.
set -euo pipefail
program=$1
manager=$2
source "$(dirname "$0")/desktop.sh"
need wmctrl xclip
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "under $manager; the program said:"; cat "$work/app.log"'

start_xvfb 1024x768x24
start_window_manager "$manager" "$work/wm.log"
env -u QT_QPA_PLATFORM "$program" >"$work/app.log" 2>&1 &
app=$!
started "$app"
window=$(find_window 20) || e2e_fail "no window appeared"
framed() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q '='; }
wait_until 20 framed || e2e_fail "the window was never framed"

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
wait_until 20 is_width "$narrow" || e2e_fail "narrow client width $(width), not $narrow (frame $frame)"
for expected in "$wide" "$narrow" "$wide"; do
  click toggle
  wait_until 20 is_width "$expected" || e2e_fail "client width $(width) after the toggle, not $expected"
done
echo "frame (left, right, top, bottom): $frame; client widths: narrow $narrow, wide $wide, narrow $narrow, wide $wide"

# Only move and close: no resizing, minimising or maximising by Motif hints.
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

# What a window manager can do to a window, asked for and withdrawn: the
# window then stands where it stood, framed as it was, at its fixed size.
# A request the manager refuses changes nothing; one it grants is waited for
# before it is withdrawn.
look() {
  local state
  state=$(xprop -id "$window" _NET_WM_STATE | sed 's/.*= //; s/_NET_WM_STATE_FOCUSED//; s/_NET_WM_STATE_ABOVE//; s/[ ,]//g')
  [[ $state == *notfound* ]] && state=""
  echo "$(window_origin "$window") $(client_size "$window") frame $(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //') $(xwininfo -id "$window" | awk '/Map State/ {print $3}') ${state:-normal}"
}
holds() { xprop -id "$window" _NET_WM_STATE | grep -q "$1"; }
unmapped() { xwininfo -id "$window" | grep -q IsUnMapped; }
as_before() { [ "$(look)" = "$1" ]; }
# survives NAME STATE ASK WITHDRAW: runs ASK, waits (boundedly) for the
# manager to show STATE, runs WITHDRAW and waits for the window as before.
survives() {
  local name=$1 state=$2 ask=$3 withdraw=$4 before granted=refused
  before=$(look)
  xdotool windowactivate --sync "$window" 2>/dev/null || wmctrl -i -a "$window"
  eval "$ask"
  if wait_until 3 holds "$state" || { [ "$state" = HIDDEN ] && unmapped; }; then granted=granted; fi
  eval "$withdraw"
  wait_until 10 as_before "$before" || e2e_fail "after $name ($granted): $(look), was $before"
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
click toggle
wait_until 20 is_width "$narrow" || e2e_fail "narrow after the actions at $(width), not $narrow"
echo "narrow: $(look)"
ewmh_actions
key_actions
click toggle
wait_until 20 is_width "$wide" || e2e_fail "wide after the actions at $(width), not $wide"

# The error box: transient for the window, centred over it, modal.
xdotool mousemove 1 1 click 1 >/dev/null
click highest_number
xdotool key ctrl+a type abc
click accept
box=""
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
# Qt centres the box's frame on the window's client area, so it stands higher
# by about half a title bar.
[ $((bx - wx)) -ge -10 ] && [ $((bx - wx)) -le 10 ] && [ $((wy - by)) -ge -10 ] &&
  [ $((wy - by)) -le 40 ] || e2e_fail "the box is not over the window"
# The window takes no input while the box is open: the toggle does nothing.
click_control "$window" toggle
xdotool key Return  # the box has the focus
wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
is_width "$wide" || e2e_fail "the window took a click while the box was open"

# Boxes for texts that would not fit stand within the screen, framed, with
# their OK button in sight: a word too long to wrap, a hundred line
# separators.
for hostile in "$(printf '9%.0s' $(seq 450))" "a$(printf '\u2028%.0s' $(seq 100))b"; do
  printf '%s' "$hostile" | xclip -selection clipboard -i
  click highest_number
  xdotool key ctrl+a ctrl+v
  click accept
  wait_until 20 box_opened || e2e_fail "no error box for a text of ${#hostile} characters"
  read -r x y < <(window_origin "$box")
  read -r w h < <(client_size "$box")
  read -r fl fr ft fb < <(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  [ $((x - fl)) -ge 0 ] && [ $((y - ft)) -ge 0 ] && [ $((x + w + fr)) -le 1024 ] &&
    [ $((y + h + fb)) -le 768 ] || e2e_fail "the box for ${#hostile} characters runs off the screen: $w x $h at $x,$y"
  echo "the box for a text of ${#hostile} characters: $w x $h at $x,$y, within the screen"
  xdotool key Return
  wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
done

close_window "$window"
expect_clean_exit "$app" 20
e2e_pass
