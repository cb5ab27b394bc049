#!/usr/bin/env bash
# Opens the real program in an X window under Xvfb, plays one draw with
# synthetic input, checks what the window shows, then closes it and expects
# the program to exit cleanly. Controls are found through AT-SPI, so the
# program runs in a private session with accessibility on.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
need xclip
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the program said:"; cat "$work/app.log"'

start_xvfb
start_program "$work/app.log" "$program"
app=$APP_PID window=$WINDOW
wait_until 20 painted "$window" || e2e_fail "the window never painted"

# For title bars, task bars and window switchers, in every size they ask for.
carries_the_programs_icon() {
  icon_is_the_programs "$window" "$work" $(bash "$E2E_HERE/../../tools/project-info.sh" icon-sizes) ||
    e2e_fail "the window's icon is not the program's picture in every size"
}
check "the window carries the program's icon" carries_the_programs_icon

# The icon is compiled in: reading a picture would load Qt's image-format
# plugins to learn its format (and libjpeg with them).
no_image_plugin() {
  ! grep -E 'imageformats|libjpeg' "/proc/$app/maps" || e2e_fail "image-format plugins loaded"
}
check "no image-format plugin is loaded" no_image_plugin

not_resizable() {
  local hints minimum maximum
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  minimum=$(sed -n 's/.*minimum size: \(.*\)/\1/p' <<<"$hints")
  maximum=$(sed -n 's/.*maximum size: \(.*\)/\1/p' <<<"$hints")
  [ -n "$minimum" ] && [ "$minimum" = "$maximum" ] || e2e_fail "resizable: $hints"
  echo "minimum and maximum size $minimum"
}
check "the window manager is told the window cannot be resized" not_resizable

nothing_drawn() {
  [ "$(picture_pixel "$window" 100 100)" != "#008000" ] || e2e_fail "picture drawn before any press"
}
check "the picture is blank before any press" nothing_drawn

# Start/Stop keeps the focus after the click: Space draws.
check "a draw is played and shown" play_a_draw "$window" click

list_shows_the_number() {
  local x y
  click_control "$window" ">>"
  wide() { [ "$(client_size "$window" | cut -d' ' -f1)" -ge 352 ]; }
  wait_until 20 wide || e2e_fail "window did not widen: $(client_size "$window")"
  read -r x y _ < <(control_rect 抽選済みの数字 "$window")
  listed() {
    local ink
    ink=$(snapshot "$window" $((x + 2)) $((y + 2)) 30 11 txt:- | grep -vc '#FFFFFF\|enumeration' || true)
    [ "$ink" -gt 10 ]
  }
  wait_until 20 listed || e2e_fail "the drawn number is not in the list"
  echo "widened to $(client_size "$window"); the list shows the number"
}
check ">> shows the list with the drawn number" list_shows_the_number

# tibetan_box WORDS: pastes that many Tibetan words into the first setting,
# presses Accept and waits for the error box; sets box.
tibetan_box() {
  printf 'བསྒྲུབསབསྒྲུབསབསྒྲུབསབསྒྲུབསབསྒྲུབསབསྒྲུབསཀཀཀ %.0s' $(seq "$1") | xclip -selection clipboard -i
  click_control "$window" 使用する数字
  xdotool key ctrl+a ctrl+v
  click_control "$window" Accept
  box_opened() { box=$(error_box_of "$window"); }
  wait_until 20 box_opened || e2e_fail "no error box"
}

# With no manager to place it, the box for a message that wraps to many
# tall lines (Tibetan) stands within the small screen, its OK in sight. It
# carries the window's icon, as a task bar may show it for the box.
tall_box_within_screen() {
  local box x y w h icon=ok
  tibetan_box 22
  read -r x y < <(window_origin "$box")
  read -r w h < <(client_size "$box")
  echo "the box: $w x $h at $x,$y on a 640 x 480 screen"
  icon_is_the_programs "$box" "$work" $(bash "$E2E_HERE/../../tools/project-info.sh" icon-sizes) ||
    icon=""
  xdotool key Return
  wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 640 ] && [ $((y + h)) -le 480 ] ||
    e2e_fail "it runs off the screen"
  [ -n "$icon" ] || e2e_fail "the box's icon is not the program's picture in every size"
}
check "without a manager, the box for 22 wrapped lines of Tibetan stands within the screen, with the icon" \
  tall_box_within_screen

# A box whose message, cautiously cut at first, fits whole once measured at
# its real size offers no details: there is nothing more to show.
details_only_when_cut() {
  local box controls
  tibetan_box 10
  controls=$("$(system_python pyatspi)" "$E2E_HERE/control_places.py" | cut -f1)
  xdotool key Return
  wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
  echo "the box's controls: $(grep -v '^status bar' <<<"$controls" | tr '\n' ' ')"
  ! grep -q "Details" <<<"$controls" || e2e_fail "it offers details"
}
check "without a manager, a box whose message fits whole offers no details" details_only_when_cut

close_window "$window"
check_clean_exit "$app" 20
e2e_done
