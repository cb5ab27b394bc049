#!/usr/bin/env bash
# The end-to-end scripts' shared library, tried on scripts of its own: every
# check runs and is reported by name, with a count at the end and a failing
# status when any failed; a check that cannot go on ends the script; and
# whatever way a script ends, its work folder is gone and the processes it
# started, its X server among them, have ended.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
work=$E2E_WORK

# run_script NAME BODY: runs a script that sources the library, then BODY;
# leaves its output in $work/NAME.out and its status in $work/NAME.status.
run_script() {
  local status=0
  printf 'set -euo pipefail\nsource %q\n%s\n' "$here/desktop.sh" "$2" >"$work/$1.sh"
  bash "$work/$1.sh" >"$work/$1.out" 2>&1 || status=$?
  echo "$status" >"$work/$1.status"
}
# A script that starts a process, fails one check among passing ones, and
# goes on to the end.
run_script failing '
sleep 300 &
started $!
echo "pid $!"
echo "work $E2E_WORK"
at_exit "echo at_exit ran"
start_xvfb
echo "xvfb $XVFB_PID"
on_failure "echo explaining the failure"
passes() { echo "seen: fine"; }
fails_quietly() { [ 1 -eq 2 ]; echo "never"; }
fails_saying() { e2e_fail "seen: 3, wanted 4"; }
check "first passes" passes
check "second fails" fails_quietly
check "third fails with what it saw" fails_saying
check "fourth still runs" passes
e2e_done'
# A script that cannot go on.
run_script bailing '
sleep 300 &
started $!
echo "pid $!"
echo "work $E2E_WORK"
check "before passes" true
e2e_fail "no window appeared"
check "never reached" true'

out() { cat "$work/$1.out"; }
reported() {
  out failing
  [ "$(cat "$work/failing.status")" -eq 1 ] || e2e_fail "status $(cat "$work/failing.status"), not 1"
  grep -qx "ok first passes" "$work/failing.out" || e2e_fail "no ok line"
  grep -qx "not ok second fails" "$work/failing.out" || e2e_fail "no not ok line"
  grep -q "^    seen: 3, wanted 4$" "$work/failing.out" || e2e_fail "what was seen is not shown"
  ! grep -q never "$work/failing.out" || e2e_fail "a check went on past its failing step"
  grep -qx "ok fourth still runs" "$work/failing.out" || e2e_fail "the checks after a failure did not run"
  grep -qx "2 passed, 2 failed" "$work/failing.out" || e2e_fail "no count at the end"
  grep -qx "explaining the failure" "$work/failing.out" || e2e_fail "on_failure did not run"
}
check "every check runs and is reported by name, with a count" reported

bailed() {
  out bailing
  [ "$(cat "$work/bailing.status")" -eq 1 ] || e2e_fail "status $(cat "$work/bailing.status"), not 1"
  grep -qx "not ok cannot go on: no window appeared" "$work/bailing.out" || e2e_fail "not reported"
  ! grep -q "never reached" "$work/bailing.out" || e2e_fail "the script went on"
  grep -qx "1 passed, 1 failed" "$work/bailing.out" || e2e_fail "no count at the end"
}
check "a failure outside a check ends the script with the count" bailed

# cleaned_up NAME: the script's work folder is gone and its process ended.
cleaned_up() {
  local pid folder
  pid=$(sed -n 's/^pid //p' "$work/$1.out")
  folder=$(sed -n 's/^work //p' "$work/$1.out")
  [ -n "$pid" ] && [ -n "$folder" ] || e2e_fail "the script did not say its process and folder"
  [ ! -e "$folder" ] || e2e_fail "$folder is still there"
  ! kill -0 "$pid" 2>/dev/null || { kill "$pid"; e2e_fail "process $pid still runs"; }
  echo "$folder removed, process $pid ended"
}
check "after failing checks, the work folder is gone and the processes ended" cleaned_up failing
check "after a script that could not go on, the same" cleaned_up bailing
at_exit_ran() { grep -qx "at_exit ran" "$work/failing.out" || e2e_fail "at_exit's command did not run"; }
check "at_exit's commands run at the end" at_exit_ran
# The X server is the session's own to stop, after the script's processes.
xvfb_stopped() {
  local pid
  pid=$(sed -n 's/^xvfb //p' "$work/failing.out")
  [ -n "$pid" ] || e2e_fail "the script did not say its X server"
  ! kill -0 "$pid" 2>/dev/null || { kill "$pid"; e2e_fail "X server $pid still runs"; }
  echo "X server $pid stopped"
}
check "the X server a script started is stopped at its end" xvfb_stopped
# A private session whose service outlives its bus, still writing to the
# home (as xfconfd saves xfwm4's settings while it exits).
run_script outliving '
enter_private_session
(while :; do : >"$HOME/settings.$RANDOM" || true; sleep 0.01; done) </dev/null >/dev/null 2>&1 &
echo "pid $!"
echo "root $PELLAMO_PRIVATE_SESSION"
check "started" true
e2e_done'
session_ended() {
  local pid root
  pid=$(sed -n 's/^pid //p' "$work/outliving.out")
  root=$(sed -n 's/^root //p' "$work/outliving.out")
  [ -n "$pid" ] && [ -n "$root" ] || e2e_fail "the script did not say its process and session: $(out outliving)"
  # Ended, though perhaps not yet reaped: its parent ended before it.
  case $(ps -o stat= -p "$pid") in
    "" | Z*) ;;
    *) kill "$pid"; e2e_fail "process $pid still runs" ;;
  esac
  [ ! -e "$root" ] || e2e_fail "$root is still there"
  [ "$(cat "$work/outliving.status")" -eq 0 ] || e2e_fail "status $(cat "$work/outliving.status"): $(out outliving)"
  echo "$root removed, process $pid ended"
}
check "a private session ends what outlives its bus before its folder goes" session_ended
# The display numbers' lock serves each user after another: run as root, as
# CI runs, the lock is root's, and a script of another user's (nobody's, on a
# copy of the library it can read) starts its X server all the same.
another_user() {
  [ "$(id -u)" -eq 0 ] || { echo "run as $(id -un): there is no other user to be"; return 0; }
  local copy status=0
  copy=$(mktemp -d)
  cp -r "$here/desktop.sh" "$here/lib" "$copy/"
  printf 'set -euo pipefail\nsource %q\nstart_xvfb\ncheck "an X server of its own" true\ne2e_done\n' \
    "$copy/desktop.sh" >"$copy/as_another_user.sh"
  chmod -R a+rX "$copy"
  runuser -u nobody -- bash "$copy/as_another_user.sh" >"$work/another.out" 2>&1 || status=$?
  rm -rf "$copy"
  cat "$work/another.out"
  [ "$status" -eq 0 ] || e2e_fail "status $status as nobody, after root took the lock"
}
check "another user starts an X server after root" another_user
# A user's lock is taken in turn: a script waits while another holds it,
# fails by the lock's name once its time is up, and takes it once the
# holder and what it started have ended.
lock_name="harness-$$"
at_exit 'rm -f "${TMPDIR:-/tmp}/pellamo-$lock_name-$(id -u).lock"'
rm -f "$work/holder.pid"
run_script holder "take_user_lock $lock_name 5
sleep 300 &
started \$!
echo \$\$ >$work/holder.pid
wait" &
started $!
user_lock_in_turn() {
  holder_ready() { [ -s "$work/holder.pid" ]; }
  wait_until 20 holder_ready || e2e_fail "the holder never took the lock: $(out holder)"
  run_script waiter "take_user_lock $lock_name 1
check taken true
e2e_done"
  out waiter
  grep -q "held the lock .*pellamo-$lock_name-$(id -u).lock for 1 s" "$work/waiter.out" ||
    e2e_fail "a waiter timed out without naming the lock"
  kill "$(cat "$work/holder.pid")"
  run_script waiter "take_user_lock $lock_name 20
check taken true
e2e_done"
  [ "$(cat "$work/waiter.status")" -eq 0 ] || e2e_fail "not taken once the holder ended: $(out waiter)"
}
check "a user's lock is taken in turn, and a wait too long names it" user_lock_in_turn
e2e_done
