#!/usr/bin/env bash
# With accessibility on, an accessibility registry or bus that has stopped
# answering (SIGSTOP) does not hold the window: it draws, and Start/Stop, >>
# and Accept work, with one line on standard error saying that screen
# readers cannot follow the program this run. With the bus answering, the
# program is listed on it as before and says nothing. The bus launcher runs
# from the start, as in a desktop session, and leaves the bus's address on
# the root window, where Qt's bridge reads it too.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
need dbus-send
system_python pyatspi >/dev/null || skip "no python3 with pyatspi (python3-pyatspi)"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "no $launcher (at-spi2-core)"
enter_private_session "$@"
work=$E2E_WORK
on_failure 'for log in "$work"/*.log; do echo "--- $log:"; cat "$log"; done'

start_xvfb 1024x768x24
"$launcher" >"$work/launcher.log" 2>&1 &
started $!
launcher_there() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
wait_until 20 launcher_there || e2e_fail "the bus launcher never came on the session bus"

# The first run starts the registry and learns where the controls stand.
learn_controls_of "$program"
says_nothing() {
  ! grep '^pellamo:' "$1" || e2e_fail "it said the above"
  echo "nothing said; AT-SPI listed its controls"
}
check "with the bus and registry answering, the program is listed and says nothing" \
  says_nothing "$work/native.log"

bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress | tr -d ' ')
# pid_on_bus NAME: the process that holds NAME on the accessibility bus.
pid_on_bus() {
  dbus-send --bus="$bus" --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" | awk '{ print $NF }'
}
registry=$(pid_on_bus org.a11y.atspi.Registry)
daemon=$(pid_on_bus org.freedesktop.DBus)
[ -n "$registry" ] && [ -n "$daemon" ] || e2e_fail "no registry or bus daemon found on $bus"
at_exit "kill -CONT $registry $daemon"

_wide() { [ "$(client_size "$window" | cut -d' ' -f1)" -gt 300 ]; }
_box_opened() { box=$(error_box_of "$window"); }
said_once() {
  local said
  said=$(grep '^pellamo:' "$log" || true)
  echo "said: $said"
  [ "$(wc -l <<<"$said")" -eq 1 ] && grep -q "accessibility $1 did not answer" <<<"$said"
}
plays() {
  play_a_draw "$window" click
  click_control "$window" ">>"
  wait_until 20 _wide || e2e_fail "the settings never showed: $(client_size "$window")"
  echo "widened to $(client_size "$window")"
  click_control "$window" 使用する数字
  xdotool key ctrl+a type abc
  click_control "$window" Accept
  wait_until 20 _box_opened || e2e_fail "Accept opened no error box"
  xdotool key Return
  wait_until 20 error_box_closed "$window" || e2e_fail "the box did not close"
  echo "Accept showed the error box for abc"
}

# silent WHAT PID: the run with that part of the bus stopped.
silent() {
  local what=$1
  log=$work/$what.log
  kill -STOP "$2"
  start_program_unlisted "$log" "$program"
  app=$APP_PID window=$WINDOW
  wait_until 20 painted "$window" || e2e_fail "with the $what stopped, the window never painted"
  check "with the $what stopped, it says once that screen readers cannot follow it" said_once "$what"
  check "with the $what stopped, Start/Stop draws, >> widens and Accept checks" plays
  close_window "$window"
  check_clean_exit "$app" 20 "with the $what stopped, the program ends once closed"
  kill -CONT "$2"
}
silent registry "$registry"
silent bus "$daemon"

# Both answer again: the program is listed, as at first.
start_program "$work/live.log" "$program"
app=$APP_PID window=$WINDOW
check "with the bus answering again, the program is listed and says nothing" \
  says_nothing "$work/live.log"
close_window "$window"
check_clean_exit "$app" 20
e2e_done
