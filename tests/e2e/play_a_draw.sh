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
sleep 0.3
read -r left top < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')

# The colour of one pixel of the window's client area, as #RRGGBB.
pixel() { import -window root -crop "1x1+$((left + $1))+$((top + $2))" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1; }
# How many pixels of the picture have the given colour.
picture_count() { import -window root -crop "200x200+$left+$top" -depth 8 txt:- | grep -c "$1" || true; }
snapshot() { import -window root -crop "$3x$4+$((left + $1))+$((top + $2))" "$work/$5.png"; }
click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; }

snapshot 0 240 50 19 count-before
[ "$(pixel 100 100)" != "#008000" ] || fail "picture drawn before any press"

click 40 220  # Start/Stop: the shuffle starts
sleep 0.6
green=$(picture_count '#008000')
red=$(picture_count '#FF0000')
echo "shuffle frame: $green green and $red red pixels"
[ "$green" -gt 5000 ] && [ "$red" -gt 1000 ] || fail "no shuffle frame"

xdotool key space  # Start/Stop keeps the focus: the draw
sleep 2.5
[ "$(pixel 100 25)" = "#FF0000" ] || fail "no disc after the draw: $(pixel 100 25)"
[ "$(pixel 3 3)" = "#008000" ] || fail "no green corner after the draw"
[ "$(pixel 60 52)" = "#FF0000" ] || fail "no big number cell"
snapshot 0 240 50 19 count-after
cmp -s "$work/count-before.png" "$work/count-after.png" && fail "the count did not change"

click 176 220  # >>: the list comes into sight with one item
sleep 0.3
[ "$(xwininfo -id "$window" | awk '/Width:/ {print $2}')" -ge 352 ] || fail "window did not widen"
ink=$(import -window root -crop "30x11+$((left + 210))+$((top + 2))" -depth 8 txt:- | grep -vc '#FFFFFF\|enumeration' || true)
[ "$ink" -gt 10 ] || fail "the drawn number is not in the list"

/usr/bin/python3 "$here/close_window.py" "$window"
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program did not end after its window closed"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "1 passed, 0 failed"
