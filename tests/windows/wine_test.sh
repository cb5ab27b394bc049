#!/usr/bin/env bash
# Runs the Windows program from its zip under Wine on Xvfb, with openbox, in a
# private session:
#   bash tests/windows/wine_test.sh PACKAGE.zip NATIVE-PROGRAM
# the window opens titled Pellamo at its size with the program's icon, Space
# shuffles, Space draws, an invalid setting shows the error box with its
# message, and closing the window ends the program with status 0. Wine's
# prefix lives in the test's own temporary folder. Where the window's
# controls stand is learnt from the native program (a Windows program under
# Wine has no AT-SPI).
set -euo pipefail
zip=$(realpath "$1")
native=$(realpath "$2")
source "$(dirname "$0")/../e2e/desktop.sh"
need unzip xclip
# openbox and Wine keep settings in the home: a private one.
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the program said:"; cat "$work/app.log"'
unzip -q "$zip" -d "$work/unpacked"
exe=$(find "$work/unpacked" -name pellamo.exe | head -n1)
[ -n "$exe" ] || e2e_fail "no pellamo.exe in the zip"
start_wine
learn_controls_of "$native"

(cd "$(dirname "$exe")" && exec wine "$exe") >"$work/app.log" 2>&1 &
app=$!
started "$app"
window=$(find_window 120) || e2e_fail "no window titled Pellamo"

sized() {
  local width height
  read -r width height < <(client_size "$window")
  [ "$width" -ge 200 ] && [ "$width" -le 207 ] && [ "$height" -eq 259 ]
}
narrow_and_painted() {
  wait_until 30 sized || e2e_fail "window $(client_size "$window"), not narrow and 259 high"
  wait_until 30 painted "$window" || e2e_fail "the window never painted"
  echo "window: $(client_size "$window")"
}
check "the window opens narrow, 259 high, and paints" narrow_and_painted

# As Wine hands it to the desktop.
carries_the_icon() {
  icon_is_the_programs "$window" "$work" || e2e_fail "the window's icon is not the program's picture"
}
check "the window carries the program's icon" carries_the_icon

check "Space shuffles and draws a number" play_a_draw "$window" key  # Start/Stop has the focus
# PELLAMO_WINE_SCREENSHOT=FILE keeps a picture of the window after the draw.
if [ -n "${PELLAMO_WINE_SCREENSHOT:-}" ]; then
  read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r width height < <(client_size "$window")
  snapshot "$window" "-$fl" "-$ft" "$((width + fl + fr))" "$((height + ft + fb))" "$PELLAMO_WINE_SCREENSHOT"
fi

# The box copies its text with Ctrl+C; Wine hands it to the X clipboard.
error_box_says() {
  click_control "$window" ">>"
  wide() { [ "$(client_size "$window" | cut -d' ' -f1)" -ge 352 ]; }
  wait_until 30 wide || e2e_fail "the window did not widen"
  click_control "$window" 使用する数字
  xdotool key ctrl+a type abc
  click_control "$window" Accept
  wait_until 30 error_box_of "$window" >/dev/null || e2e_fail "no error box"
  copied() {
    xdotool key ctrl+c
    xclip -o -selection clipboard 2>/dev/null | tr -d '\r' >"$work/box.txt" || true
    grep -q "'abc' は整数ではありません\." "$work/box.txt"
  }
  wait_until 30 copied || e2e_fail "the box does not say \"'abc' は整数ではありません.\": $(cat "$work/box.txt")"
  echo "error box: $(grep -m1 'abc' "$work/box.txt")"
  xdotool key Return
  wait_until 30 error_box_closed "$window" || e2e_fail "the box did not close"
}
check "an invalid setting shows the error box with its message" error_box_says

close_window "$window"
check_clean_exit "$app" 60
e2e_done
