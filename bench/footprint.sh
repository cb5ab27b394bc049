#!/usr/bin/env bash
# Footprint of the program against a bare Qt window built in the same tree
# (and one with the same kinds of controls and font as the program's): the
# time from the start to the server's MapNotify for the window under Xvfb,
# and peak resident memory, measured alternately over several runs
# (medians); then the program's processor time while idle, while shuffling
# and during one reveal.
#   bash bench/footprint.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
bash tools/install-deps.sh --bench
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLAMO_TESTS=OFF -DPELLAMO_BENCH=ON >/dev/null
cmake --build build-release -j2 --target pellamo bare_window >/dev/null

source tests/e2e/desktop.sh
work=$E2E_WORK
# Only the programs this script started are ended, by their process ids; the
# shared clean-up then stops the X server and removes the work folder.
at_exit '[ -s "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null'
start_xvfb
unset QT_QPA_PLATFORM

cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
peak_kib() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# Starts a program, waits until the server maps its window, prints
# "milliseconds peak-KiB" a second later.
start_and_measure() {
  local ms pid
  read -r ms pid < <("$python" bench/start_to_map.py "$work/app.log" "$@") ||
    { cat "$work/app.log" >&2; exit 1; }
  echo "$pid" >"$work/pid"
  sleep 1
  echo "$ms $(peak_kib "$pid")"
}

python=$(bash tools/python-with.sh Xlib)
for run in $(seq "$runs"); do
  for which in program bare like; do
    case $which in
      program) read -r ms kib < <(start_and_measure ./build-release/pellamo) ;;
      bare) read -r ms kib < <(start_and_measure ./build-release/bench/bare_window) ;;
      like) read -r ms kib < <(start_and_measure ./build-release/bench/bare_window --like-program) ;;
    esac
    pid=$(cat "$work/pid")
    echo "$ms" >>"$work/$which.start"
    echo "$kib" >>"$work/$which.mem"
    if [ $which = program ] && [ "$run" -le 3 ]; then
      read -r left top < <(xwininfo -id "$(xdotool search --onlyvisible --name '^Pellamo$' | head -n1)" |
        awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
      c0=$(cpu_ns $pid); sleep 5; c1=$(cpu_ns $pid)
      echo "$(( (c1 - c0) / 1000 ))" >>"$work/idle"
      xdotool mousemove $((left + 40)) $((top + 220)) click 1
      c0=$(cpu_ns $pid); sleep 5; c1=$(cpu_ns $pid)
      echo "$(( (c1 - c0) / 1000 ))" >>"$work/shuffle"
      xdotool key space
      c0=$(cpu_ns $pid); sleep 1.6; c1=$(cpu_ns $pid)
      echo "$(( (c1 - c0) / 1000 ))" >>"$work/reveal"
      sleep 0.5
      peak_kib $pid >>"$work/program.peak"
    fi
    kill "$pid"
    for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    : >"$work/pid"
  done
done

p_start=$(median <"$work/program.start"); b_start=$(median <"$work/bare.start")
p_mem=$(median <"$work/program.mem"); b_mem=$(median <"$work/bare.mem")
l_start=$(median <"$work/like.start"); l_mem=$(median <"$work/like.mem")
idle=$(median <"$work/idle"); shuffle=$(median <"$work/shuffle"); reveal=$(median <"$work/reveal")
awk -v ps="$p_start" -v bs="$b_start" -v pm="$p_mem" -v bm="$b_mem" -v ls="$l_start" -v lm="$l_mem" -v peak="$(median <"$work/program.peak")" \
    -v idle="$idle" -v sh="$shuffle" -v rv="$reveal" -v runs="$runs" 'BEGIN {
  printf "medians of %d alternate runs under Xvfb (Release build)\n", runs
  printf "%-34s %10s %10s %6s %12s %6s\n", "", "program", "bare Qt", "ratio", "same kinds", "ratio"
  printf "%-34s %7.1f ms %7.1f ms %6.2f %9.1f ms %6.2f\n", "start to mapped window", ps, bs, ps / bs, ls, ps / ls
  printf "%-34s %6d KiB %6d KiB %6.2f %8d KiB %6.2f\n", "peak resident memory after start", pm, bm, pm / bm, lm, pm / lm
  printf "%-34s %6d KiB\n", "peak resident memory after a draw", peak
  printf "%-34s %7.1f ms  (%.3f %% of a core)\n", "processor time, idle 5 s", idle / 1000, idle / 50000
  printf "%-34s %7.1f ms  (%.3f %% of a core)\n", "processor time, shuffling 5 s", sh / 1000, sh / 50000
  printf "%-34s %7.1f ms  (%.3f %% of a core)\n", "processor time, one 1.6 s reveal", rv / 1000, rv / 16000
  print "same kinds: a bare window with the program'"'"'s Japanese font, a list, an edit box, a label and a button"
}'
