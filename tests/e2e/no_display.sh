#!/usr/bin/env bash
# Started with no display to open, or no way to open one, the program says
# why in one line on standard error and exits with status 1: no abort, no core
# dump.
set -uo pipefail
program=$1
fail() { echo "FAIL: $*"; exit 1; }

for display in "" ":987"; do
  err=$(mktemp)
  if [ -z "$display" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$err" >/dev/null
  else
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>"$err" >/dev/null
  fi
  status=$?
  lines=$(wc -l <"$err")
  message=$(cat "$err")
  rm -f "$err"
  echo "DISPLAY='$display': status $status: $message"
  [ "$status" -eq 1 ] || fail "exit status $status, not 1"
  [ "$lines" -eq 1 ] || fail "$lines lines on standard error, not 1"
  grep -q 'no display could be opened' <<<"$message" || fail "no clear message"
  grep -q 'DISPLAY' <<<"$message" || fail "the variable to check is not named"
done
# Another reason to fail, such as a platform plugin that does not exist, is
# named as Qt names it, in one line.
err=$(mktemp)
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nonsense DISPLAY=:987 "$program" 2>"$err" >/dev/null
status=$?
lines=$(wc -l <"$err")
message=$(cat "$err")
rm -f "$err"
echo "QT_QPA_PLATFORM=nonsense: status $status: $message"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$lines" -eq 1 ] || fail "$lines lines on standard error, not 1"
grep -q 'platform plugin "nonsense"' <<<"$message" || fail "the plugin is not named"
! grep -q 'no display' <<<"$message" || fail "blamed on the display"
echo "1 passed, 0 failed"
