#!/usr/bin/env bash
# Opens the real program in an X window under Xvfb, plays one draw with
# synthetic input, checks what the window shows, then closes it and expects
# the program to exit cleanly.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)

source "$here/xvfb.sh"
start_xvfb
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

unset QT_QPA_PLATFORM
"$program" >"$work/app.log" 2>&1 &
app=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Pellamo$' | head -n1) ||
  fail "no window appeared"
read -r left top < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')

wait_until 20 painted || fail "the window never painted"
# The window carries the program's icon, for title bars, task bars and
# window switchers.
"$(system_python Xlib)" "$here/window_icon.py" "$window" >"$work/icon-window.txt" ||
  fail "the window has no icon: $(cat "$work/icon-window.txt")"
convert "$here/../../res/MAINICON.xpm" -depth 8 txt:- |
  sed -n 's/^\([0-9]*,[0-9]*\): ([^)]*) *\(#[0-9A-F]\{6\}\).*/\1 \2/p' >"$work/icon-picture.txt"
[ "$(wc -l <"$work/icon-picture.txt")" -eq 1024 ] || fail "could not read the icon's picture"
cmp -s "$work/icon-window.txt" "$work/icon-picture.txt" ||
  fail "the window's icon is not the program's picture: $(diff "$work/icon-window.txt" "$work/icon-picture.txt" | head -n 4)"
snapshot 0 240 50 19 count-before
# The window manager is told the window cannot be resized.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
minimum=$(sed -n 's/.*minimum size: \(.*\)/\1/p' <<<"$hints")
maximum=$(sed -n 's/.*maximum size: \(.*\)/\1/p' <<<"$hints")
[ -n "$minimum" ] && [ "$minimum" = "$maximum" ] || fail "resizable: $hints"
[ "$(pixel 100 100)" != "#008000" ] || fail "picture drawn before any press"

click 40 220  # Start/Stop: the shuffle starts
wait_until 20 shuffle_frame || fail "no shuffle frame: $green green and $red red pixels"
echo "shuffle frame: $green green and $red red pixels"

xdotool key space  # Start/Stop keeps the focus: the draw
# The count changes only once the reveal and the big number are done.
wait_until 30 count_changed || fail "the count did not change"
[ "$(pixel 100 25)" = "#FF0000" ] || fail "no disc after the draw: $(pixel 100 25)"
[ "$(pixel 3 3)" = "#008000" ] || fail "no green corner after the draw"
[ "$(pixel 60 52)" = "#FF0000" ] || fail "no big number cell"

click 176 220  # >>: the list comes into sight with one item
wide() { [ "$(xwininfo -id "$window" | awk '/Width:/ {print $2}')" -ge 352 ]; }
wait_until 20 wide || fail "window did not widen"
listed() {
  ink=$(import -window root -crop "30x11+$((left + 210))+$((top + 2))" -depth 8 txt:- | grep -vc '#FFFFFF\|enumeration' || true)
  [ "$ink" -gt 10 ]
}
wait_until 20 listed || fail "the drawn number is not in the list"

close_and_expect_clean_exit 20
echo "1 passed, 0 failed"
