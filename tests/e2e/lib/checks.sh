# The runner of the end-to-end scripts, sourced first (through desktop.sh):
# named checks, all run, with a count at the end; clean-up of what a script
# started, whatever way it ends; waiting on conditions.
#
# Sets      E2E_WORK     a folder of the script's own, removed at its end
# Results   check NAME COMMAND...      e2e_fail MESSAGE      e2e_done
#           on_failure COMMAND         skip REASON           need PROGRAM...
#           need_python MODULE...
# Clean-up  started PID                at_exit COMMAND
#           at_exit_last COMMAND
# Waiting   wait_until SECONDS COMMAND...
# Tools     system_python MODULE
# Reads     E2E_HERE (the scripts' folder), CI (every test must run)

# --- Clean-up: when the script exits, the processes it said it started
# are ended by their ids, between the commands each part registered, and its
# folder is removed.

E2E_WORK=$(mktemp -d)
_e2e_pids=()
_e2e_at_exit=()
_e2e_at_exit_last=()
# started PID: a process this script started, to be ended when it exits.
started() { _e2e_pids+=("$1"); }
# at_exit COMMAND: run (with eval) when the script exits, before its
# processes are ended; at_exit_last COMMAND: after they have ended (what they
# were clients of, such as a display).
at_exit() { _e2e_at_exit+=("$1"); }
at_exit_last() { _e2e_at_exit_last+=("$1"); }
# Whether PID is still a process this script started: one that has ended
# may have left its number to another program's process.
_e2e_ours() { [ "$(ps -o ppid= -p "$1" 2>/dev/null | tr -d ' ')" = "$$" ]; }
_e2e_end() {
  local command pid
  for command in "${_e2e_at_exit[@]}"; do eval "$command" || true; done
  for pid in "${_e2e_pids[@]}"; do { _e2e_ours "$pid" && kill "$pid"; } 2>/dev/null || true; done
  # Some (Orca) take their time, or ignore the request: after five seconds
  # they are ended for good.
  local deadline=$((SECONDS + 5))
  for pid in "${_e2e_pids[@]}"; do
    while _e2e_ours "$pid" && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
    { _e2e_ours "$pid" && kill -KILL "$pid"; } 2>/dev/null || true
  done
  for command in "${_e2e_at_exit_last[@]}"; do eval "$command" || true; done
  rm -rf "$E2E_WORK"
}
trap _e2e_end EXIT

# --- Results: each check named, all of them run, a count at the end.

_e2e_passed=0
_e2e_failed=0
_e2e_in_check=""
_e2e_on_failure=""
# on_failure COMMAND: run (with eval) once, before the count, when a check
# failed, to show logs that explain it.
on_failure() { _e2e_on_failure=$1; }

# check NAME COMMAND...: runs COMMAND (a function, with errexit on, which
# says what it saw on its output), prints "ok NAME" or "not ok NAME" and what
# it said, indented, and goes on with the next check. A check runs in a
# subshell: what it sets stays there, and it starts no process of its own.
check() {
  local name=$1 status=0
  shift
  (
    _e2e_in_check=1
    set -e
    "$@"
  ) >"$E2E_WORK/check.out" 2>&1 </dev/null &
  wait $! || status=$?
  if [ "$status" -eq 0 ]; then
    _e2e_passed=$((_e2e_passed + 1))
    echo "ok $name"
  else
    _e2e_failed=$((_e2e_failed + 1))
    echo "not ok $name"
  fi
  sed 's/^/    /' "$E2E_WORK/check.out"
}

# e2e_fail MESSAGE: inside a check, fails it with MESSAGE as what was seen;
# outside one, where the script cannot go on (no window appeared), counts as
# a failed check of its own and ends the script with the count.
e2e_fail() {
  echo "$*"
  [ -z "$_e2e_in_check" ] || exit 1
  _e2e_failed=$((_e2e_failed + 1))
  echo "not ok cannot go on: $*"
  e2e_done
}

# e2e_done: the count of checks passed and failed; ends the script, with
# status 1 if any failed.
e2e_done() {
  if [ "$_e2e_failed" -gt 0 ] && [ -n "$_e2e_on_failure" ]; then
    eval "$_e2e_on_failure" || true
  fi
  echo "$_e2e_passed passed, $_e2e_failed failed"
  [ "$_e2e_failed" -eq 0 ] || exit 1
  exit 0
}

# skip REASON: ends the test as skipped (status 77, which CTest is told
# means skipped); in CI, where every test must run, as failed.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "not ok cannot run here, and CI runs every test: $1"
    echo "0 passed, 1 failed"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}

# need PROGRAM...: skips the test, naming them, unless every program is on
# PATH (`bash tools/install-deps.sh --tests` installs them all).
need() {
  local missing=() program
  for program in "$@"; do command -v "$program" >/dev/null || missing+=("$program"); done
  [ ${#missing[@]} -eq 0 ] || skip "missing: ${missing[*]} (bash tools/install-deps.sh --tests installs them)"
}

# need_python MODULE...: skips the test, naming them, unless a python3 has
# each module (Debian's python3-pyatspi, python3-xlib).
need_python() {
  local module
  for module in "$@"; do
    system_python "$module" >/dev/null ||
      skip "no python3 with $module (python3-$(echo "$module" | tr '[:upper:]' '[:lower:]'))"
  done
}

# system_python MODULE: prints the first python3 on PATH that has MODULE
# (Debian's python3-xlib and python3-pyatspi are not in other pythons).
system_python() { bash "$E2E_HERE/../../tools/python-with.sh" "$1"; }

# --- Waiting: on conditions, never for a fixed time.

# wait_until SECONDS COMMAND...: polls the condition until it holds or the
# time is up; the bound is generous, the usual wait short.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
