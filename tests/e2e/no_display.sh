#!/usr/bin/env bash
# Started with no display to open, or no way to open one, the program says
# why in one line on standard error and exits with status 1: no abort, no core
# dump.
set -uo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"

# one_line_error WHAT ENV...: runs the program with the environment changes
# (as env takes them), expects status 1 and one line on standard error, and
# leaves that line in message.
one_line_error() {
  local what=$1 status=0
  shift
  env "$@" "$program" 2>"$E2E_WORK/err" >/dev/null || status=$?
  message=$(cat "$E2E_WORK/err")
  echo "$what: status $status: $message"
  [ "$status" -eq 1 ] || e2e_fail "$what: exit status $status, not 1"
  [ "$(wc -l <"$E2E_WORK/err")" -eq 1 ] || e2e_fail "$what: not one line on standard error"
}

for display in "" ":987"; do
  if [ -z "$display" ]; then
    one_line_error "no DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
  else
    one_line_error "DISPLAY=$display" -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display"
  fi
  grep -q 'no display could be opened' <<<"$message" || e2e_fail "no clear message"
  grep -q 'DISPLAY' <<<"$message" || e2e_fail "the variable to check is not named"
done
# Another reason to fail, such as a platform plugin that does not exist, is
# named as Qt names it.
one_line_error "QT_QPA_PLATFORM=nonsense" -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nonsense DISPLAY=:987
grep -q 'platform plugin "nonsense"' <<<"$message" || e2e_fail "the plugin is not named"
! grep -q 'no display' <<<"$message" || e2e_fail "blamed on the display"
e2e_pass
