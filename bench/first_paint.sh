#!/usr/bin/env bash
# The time from the map to the first paint on a remote display, the program
# against a bare Qt window with the same kinds of controls (bench/bare_window
# --like-program): under openbox on Xvfb, seen through a display that passes
# every byte DELAY milliseconds late each way (tests/e2e/delayed_display.py),
# without shared memory, which nothing forwarded carries. Prints, as medians
# of alternate runs, the time from the start to the window's MapWindow, from
# there to its first PutImage or CopyArea, and the replies waited for
# between the two.
#   bash bench/first_paint.sh [runs] [delay]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
delay=${2:-15}
if [ -z "${PELLAMO_PRIVATE_SESSION:-}" ]; then
  bash tools/install-deps.sh --bench
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLAMO_TESTS=OFF -DPELLAMO_BENCH=ON >/dev/null
  cmake --build build-release -j2 --target pellamo bare_window >/dev/null
fi

source tests/e2e/desktop.sh
enter_private_session "$@"
work=$E2E_WORK
at_exit '[ -s "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null'
start_xvfb 1024x768x24
start_window_manager openbox "$work/wm.log"
start_delayed_display "$delay" "$work/paints"
touch "$work/paints"
unset QT_QPA_PLATFORM
# Qt asks after the pointer's devices before it paints a window that opens
# under the pointer: the pointer waits in a corner where neither window opens.
xdotool mousemove 1023 767

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
painted() { [ "$(wc -l <"$work/paints")" -gt "$1" ]; }

# Starts a program on the delayed display and waits for its first paint;
# prints "start-to-map map-to-paint waits" (milliseconds, replies).
start_and_measure() {
  local before start pid
  before=$(wc -l <"$work/paints")
  start=$(date +%s.%N)
  DISPLAY=$DELAYED_DISPLAY QT_XCB_NO_MITSHM=1 "$@" >"$work/app.log" 2>&1 &
  pid=$!
  echo "$pid" >"$work/pid"
  wait_until 60 painted "$before" || { cat "$work/app.log" >&2; e2e_fail "no paint from $1"; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  : >"$work/pid"
  tail -n1 "$work/paints" | awk -v start="$start" \
    '{printf "%.1f %.1f %d\n", ($4 - start) * 1000, ($6 - $4) * 1000, $8}'
}

for _ in $(seq "$runs"); do
  for which in program like; do
    case $which in
      program) read -r map paint waits < <(start_and_measure ./build-release/pellamo) ;;
      like) read -r map paint waits < <(start_and_measure ./build-release/bench/bare_window --like-program) ;;
    esac
    echo "$map" >>"$work/$which.map"
    echo "$paint" >>"$work/$which.paint"
    echo "$waits" >>"$work/$which.waits"
  done
done

printf 'medians of %d alternate runs, %s ms each way, under openbox (Release build)\n' "$runs" "$delay"
printf '%-28s %10s %10s %6s\n' "" program "like" ratio
for what in map paint waits; do
  case $what in
    map) label="start to MapWindow (ms)" ;;
    paint) label="MapWindow to first paint (ms)" ;;
    waits) label="replies waited for between" ;;
  esac
  p=$(median <"$work/program.$what")
  l=$(median <"$work/like.$what")
  awk -v label="$label" -v p="$p" -v l="$l" \
    'BEGIN {printf "%-28s %10.1f %10.1f %6.2f\n", label, p, l, (l > 0) ? p / l : 0}'
done
echo "like: a bare Qt window with the program's Japanese font, a list, an edit box, a label and a button"
