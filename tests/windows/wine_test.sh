#!/usr/bin/env bash
# Runs the Windows program from its zip under Wine on Xvfb, with openbox:
# the window opens titled Pellamo at its size, Space shuffles, Space draws, an
# invalid setting shows the error box with its message, and closing the window
# ends the program with status 0. Wine's prefix lives in the test's own
# temporary folder.
set -euo pipefail
zip=$(realpath "$1")
here=$(cd "$(dirname "$0")/../e2e" && pwd)
source "$here/xvfb.sh"
# openbox and Wine keep settings in the home: a private one.
enter_private_session "$@"
work=$(mktemp -d)
app="" WM_PID=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "0 passed, 1 failed"
  exit 1
}

export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# No offers to install .NET or a browser engine into the new prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unzip -q "$zip" -d "$work/unpacked"
exe=$(find "$work/unpacked" -name pellamo.exe | head -n1)
[ -n "$exe" ] || fail "no pellamo.exe in the zip"

start_xvfb 1024x768x24
start_window_manager openbox "$work/wm.log" || fail "openbox did not start"
wineboot --init >"$work/wineboot.log" 2>&1 || fail "wineboot: $(tail -n 5 "$work/wineboot.log")"
wineserver -w

(cd "$(dirname "$exe")" && exec wine "$exe") >"$work/app.log" 2>&1 &
app=$!
# Wine makes and drops windows while it starts, which can make a waiting
# search fail; search again until the window is there.
found() {
  window=$(xdotool search --onlyvisible --name '^Pellamo$' 2>/dev/null | head -n1)
  [ -n "$window" ]
}
wait_until 120 found || fail "no window titled Pellamo: $(cat "$work/app.log")"
geometry() { xwininfo -id "$window" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'; }
sized() {
  read -r width height < <(geometry)
  [ "$width" -ge 200 ] && [ "$width" -le 207 ] && [ "$height" -eq 259 ]
}
wait_until 30 sized || fail "window $(geometry), not narrow and 259 high"
echo "window: $(geometry)"
read -r left top < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')

wait_until 30 painted || fail "the window never painted"
# The window carries the program's icon, as Wine hands it to the desktop.
"$(system_python Xlib)" "$here/window_icon.py" "$window" >"$work/icon-window.txt" ||
  fail "the window has no icon: $(cat "$work/icon-window.txt")"
convert "$here/../../res/MAINICON.xpm" -depth 8 txt:- |
  sed -n 's/^\([0-9]*,[0-9]*\): ([^)]*) *\(#[0-9A-F]\{6\}\).*/\1 \2/p' >"$work/icon-picture.txt"
cmp -s "$work/icon-window.txt" "$work/icon-picture.txt" ||
  fail "the window's icon is not the program's picture: $(diff "$work/icon-window.txt" "$work/icon-picture.txt" | head -n 4)"
echo "icon: the program's picture"
snapshot 0 240 50 19 count-before

xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key space  # Start/Stop has the focus: the shuffle starts
wait_until 30 shuffle_frame || fail "no shuffle frame: $green green and $red red pixels"
echo "shuffle frame: $green green and $red red pixels"

xdotool key space  # the draw
wait_until 30 count_changed || fail "the count did not change"
[ "$(pixel 100 25)" = "#FF0000" ] || fail "no red disc: $(pixel 100 25)"
[ "$(pixel 60 52)" = "#FF0000" ] || fail "no big number cell"
white=$(import -window root -crop "100x100+$((left + 50))+$((top + 50))" -depth 8 txt:- | grep -c '#FFFFFF' || true)
[ "$white" -gt 200 ] || fail "no white digits ($white pixels)"
echo "draw: red disc, $white white pixels of digits, the count changed"
# PELLAMO_WINE_SCREENSHOT=FILE keeps a picture of the window after the draw.
if [ -n "${PELLAMO_WINE_SCREENSHOT:-}" ]; then
  read -r fl fr ft fb < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r width height < <(geometry)
  import -window root -crop "$((width + fl + fr))x$((height + ft + fb))+$((left - fl))+$((top - ft))" \
    "$PELLAMO_WINE_SCREENSHOT"
fi

click 176 220  # >>
wide() { [ "$(xwininfo -id "$window" | awk '/^  Width:/ {print $2}')" -ge 352 ]; }
wait_until 30 wide || fail "the window did not widen"
click 290 34
xdotool key ctrl+a type abc
click 300 220  # Accept
wait_until 30 error_box_open || fail "no error box"
# The box copies its text with Ctrl+C; Wine hands it to the X clipboard.
copied() {
  xdotool key ctrl+c
  xclip -o -selection clipboard 2>/dev/null | tr -d '\r' >"$work/box.txt" || true
  grep -q "'abc' は整数ではありません\." "$work/box.txt"
}
wait_until 30 copied || fail "the box does not say \"'abc' は整数ではありません.\": $(cat "$work/box.txt")"
echo "error box: $(grep -m1 'abc' "$work/box.txt")"
xdotool key Return
wait_until 30 error_box_closed || fail "the box did not close"

close_and_expect_clean_exit 60
echo "closed: exit status 0"
echo "1 passed, 0 failed"
