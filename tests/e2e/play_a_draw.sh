#!/usr/bin/env bash
# Opens the real program in an X window under Xvfb, plays one draw with
# synthetic input, checks what the window shows, then closes it and expects
# the program to exit cleanly.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
work=$E2E_WORK
on_failure 'cat "$work/app.log"'

start_xvfb
env -u QT_QPA_PLATFORM "$program" >"$work/app.log" 2>&1 &
app=$!
started "$app"
window=$(find_window 10) || e2e_fail "no window appeared"
wait_until 20 painted "$window" || e2e_fail "the window never painted"

# The window carries the program's icon, for title bars, task bars and
# window switchers.
icon_is_the_programs "$window" "$work" || e2e_fail "the window's icon is not the program's picture"
# The window manager is told the window cannot be resized.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
minimum=$(sed -n 's/.*minimum size: \(.*\)/\1/p' <<<"$hints")
maximum=$(sed -n 's/.*maximum size: \(.*\)/\1/p' <<<"$hints")
[ -n "$minimum" ] && [ "$minimum" = "$maximum" ] || e2e_fail "resizable: $hints"
[ "$(screen_pixel "$window" 100 100)" != "#008000" ] || e2e_fail "picture drawn before any press"

play_a_draw "$window" click  # Start/Stop keeps the focus: Space draws

click_control "$window" toggle  # >>: the list comes into sight with one item
wide() { [ "$(client_size "$window" | cut -d' ' -f1)" -ge 352 ]; }
wait_until 20 wide || e2e_fail "window did not widen"
listed() {
  local ink
  ink=$(snapshot "$window" 210 2 30 11 txt:- | grep -vc '#FFFFFF\|enumeration' || true)
  [ "$ink" -gt 10 ]
}
wait_until 20 listed || e2e_fail "the drawn number is not in the list"

close_window "$window"
expect_clean_exit "$app" 20
e2e_pass
