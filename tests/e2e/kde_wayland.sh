#!/usr/bin/env bash
# Under a headless KWin on Wayland, where KWin draws the title bar: as a
# native Wayland client, fullscreen asked for by KWin, and its end, take
# effect at once, without waiting for something to repaint the window, and
# KWin's close while the error box is open ends the program once the box is
# dismissed, the box and the window each going only once their last frame
# is answered; on
# Xwayland, the error box stands centred over the window, frame over frame,
# and KWin's close while the box is open ends the program once the box is
# dismissed. And the widths, narrow and wide.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
source "$E2E_HERE/lib/kwin.sh"
need kwin_wayland
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the program said:"; grep -v "^\[" "$work/app.log" | tail -n 20'
start_kwin

# --- Native.
start_on_wayland "$work/app.log" "$program"
app=$APP_PID
_shown() { [ -n "$(kwin_window MAIN)" ]; }
wait_until 30 _shown || e2e_fail "no window titled Pellamo: $(tail -n 5 "$work/app.log")"
read -r x y width height _ < <(kwin_window MAIN)
narrow() {
  [ "$width" = 207 ] || e2e_fail "frame ${width}x$height"
  echo "frame ${width}x$height at $x,$y"
}
check "the window opens 207 pixels wide" narrow

# KWin applies a state it configures with the frame the program commits
# after taking the configure. lines: the log's length; configured_since
# LINE: a configure has come since; drawn_since LINE: one has come, been
# taken, and a frame committed after it.
lines() { wc -l <"$work/app.log"; }
configured_since() { tail -n +"$(($1 + 1))" "$work/app.log" | grep -q 'xdg_toplevel@[0-9]*\.configure('; }
drawn_since() {
  tail -n +"$(($1 + 1))" "$work/app.log" | awk '
    /xdg_toplevel@[0-9]+\.configure\(/ { configured = 1; acked = 0; drawn = 0 }
    configured && /-> xdg_surface@[0-9]+\.ack_configure\(/ { acked = 1 }
    acked && /-> wl_surface@[0-9]+\.commit\(\)/ { drawn = 1 }
    END { exit !drawn }'
}
# Fullscreen, KWin puts the window in the corner without its title bar; the
# window keeps its width.
in_the_corner() { drawn_since "$asked" && kwin_window MAIN | grep -qx "0 0 $width [0-9]* true"; }
back_where_it_stood() { drawn_since "$asked" && [ "$(kwin_window MAIN)" = "$x $y $width $height false" ]; }
# kwin_fullscreen true|false: KWin sets the window's fullscreen so, and its
# configure reaches the program; sets asked.
kwin_fullscreen() {
  asked=$(lines)
  kwin_do MAIN "c.fullScreen = $1"
  wait_until 20 configured_since "$asked" ||
    e2e_fail "KWin's configure for fullscreen $1 never reached the program"
}
# stands CONDITION: the window soon stands as CONDITION says.
stands() {
  wait_until 10 "$1" ||
    e2e_fail "configured, the window stands as $(kwin_window MAIN) (x y width height fullscreen), not as $1 says; a frame after the configure: $(drawn_since "$asked" && echo yes || echo no)"
  echo "$1: $(kwin_window MAIN)"
}
kwin_fullscreen true
check "fullscreen takes effect at once, without a repaint" stands in_the_corner
kwin_fullscreen false
check "the end of fullscreen takes effect at once" stands back_where_it_stood
# KWin's close while the box is open, on the native window; the box is
# opened and dismissed through AT-SPI (Qt presses a button a moment after
# it is asked to).
atspi() { "$(system_python pyatspi)" "$E2E_HERE/atspi_do.py" "$@"; }
atspi press ">>"
_wide() { [ "$(kwin_window MAIN | cut -d' ' -f3)" = 360 ]; }
wait_until 20 _wide || e2e_fail "the toggle never widened the window: $(kwin_window MAIN)"
atspi set 使用する数字 abc
atspi press Accept
_box() { [ -n "$(kwin_window BOX)" ]; }
wait_until 20 _box || e2e_fail "no error box"
closes=$(grep -c 'xdg_toplevel@[0-9]*\.close()' "$work/app.log" || true)
kwin_do MAIN 'c.closeWindow()'
_close_sent() { [ "$(grep -c 'xdg_toplevel@[0-9]*\.close()' "$work/app.log" || true)" -gt "$closes" ]; }
wait_until 20 _close_sent || e2e_fail "KWin's close never reached the program"
check "KWin's close of the native window leaves the box open" \
  box_stays_open "$app" "KWin's close" _box
atspi press OK
check_clean_exit "$app" 10 "KWin's close of the native window while the box was open ends the program once it is dismissed"
check "the native box and window each went with their last frame answered" frames_answered "$work/app.log"

# --- Xwayland: the window and its box as X windows, controls from AT-SPI.
start_program "$work/app.log" "$program" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
app=$APP_PID window=$WINDOW
# (Xwayland has no root window to read the window's pixels from.)
wait_until 30 _shown || e2e_fail "KWin never showed the window"
click_control "$window" ">>"
wide() {
  wait_until 20 _wide || e2e_fail "frame $(kwin_window MAIN)"
  echo "frame $(kwin_window MAIN)"
}
check "the toggle widens the window to 360 pixels" wide
click_control "$window" 使用する数字
xdotool key ctrl+a type abc
click_control "$window" Accept
_box_opened() { box=$(error_box_of "$window"); }
wait_until 20 _box_opened || e2e_fail "no error box"
_box_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
wait_until 20 _box_has_focus || e2e_fail "the box never took the focus"
check "the error box stands centred over the window, frame over frame" frames_centred kwin_window
kwin_do MAIN 'c.closeWindow()'
# The copy, answered once the program has taken what came before it, shows
# that the close reached the program while the box was open.
box_copies abc
_x11_box() { error_box_of "$window" >/dev/null; }
check "KWin's close leaves the box open" box_stays_open "$app" "KWin's close" _x11_box
xdotool key Return
check_clean_exit "$app" 10 "KWin's close while the box was open ends the program once it is dismissed"
e2e_done
