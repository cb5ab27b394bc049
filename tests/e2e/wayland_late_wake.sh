#!/usr/bin/env bash
# Under a headless KWin on Wayland, with Qt's Wayland event thread woken
# late each time (late_wake, preloaded), as on a loaded machine: KWin's close
# ends the program, again and again. Qt 6.4 stops the thread as the program
# ends; stopped with a read prepared for it that it had not woken to make,
# it leaves it pending, and the program then waits for it for ever.
set -euo pipefail
program=$1 late_wake=$2 runs=$3
source "$(dirname "$0")/desktop.sh"
source "$E2E_HERE/lib/kwin.sh"
need kwin_wayland
enter_private_session "$@"
work=$E2E_WORK
start_kwin

for run in $(seq "$runs"); do
  log="$work/app-$run.log"
  on_failure "echo '--- the program said:'; grep -v '^\[' '$log' | tail -n 20"
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" LD_PRELOAD=$late_wake \
    start_on_wayland "$log" "$program"
  app=$APP_PID
  _shown() { [ -n "$(kwin_window MAIN)" ]; }
  wait_until 30 _shown || e2e_fail "no window titled Pellamo: $(tail -n 5 "$log")"
  kwin_do MAIN 'c.closeWindow()'
  check_clean_exit "$app" 20 "run $run: KWin's close ends the program with status 0"
done
e2e_done
