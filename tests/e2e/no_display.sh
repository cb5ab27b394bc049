#!/usr/bin/env bash
# Every start ends in a window or in one true line: with no display to open,
# no Wayland compositor, a platform plugin that does not exist or has no
# screen, or an 8-bit display, the program says why in one line on standard
# error and exits with status 1 (no abort, no core dump); with its standard
# descriptors closed it still opens its window; what Qt said while the
# display opened is printed once it is open.
set -uo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
work=$E2E_WORK
mkdir -m 700 "$work/run"

# one_line_error WORDS ENV...: runs the program with the environment changes
# (as env takes them), and fails unless it exits with status 1 and one line
# on standard error that holds WORDS (an extended regular expression).
one_line_error() {
  local words=$1 status=0 message
  shift
  env "$@" XDG_RUNTIME_DIR="$work/run" timeout 30 "$program" 2>"$work/err" >/dev/null || status=$?
  message=$(cat "$work/err")
  echo "status $status: $message"
  [ "$status" -eq 1 ] || e2e_fail "exit status $status, not 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || e2e_fail "not one line on standard error"
  grep -Eq "$words" <<<"$message" || e2e_fail "it does not say: $words"
}
check "no DISPLAY: one line naming DISPLAY" one_line_error 'no display could be opened.*DISPLAY' \
  -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
check "a DISPLAY with no server: one line naming it" one_line_error 'no display.*DISPLAY is ":987"' \
  -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987
check "Wayland asked for with no compositor: one line naming Wayland" \
  one_line_error 'no Wayland compositor.*WAYLAND_DISPLAY' -u DISPLAY -u WAYLAND_DISPLAY \
  QT_QPA_PLATFORM=wayland
check "a platform plugin that does not exist: one line naming it" \
  one_line_error 'platform plugin "nonsense"' -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nonsense DISPLAY=:987
check "a platform with no screen (linuxfb without a framebuffer): one line" \
  one_line_error '"linuxfb" platform has no screen' -u DISPLAY -u WAYLAND_DISPLAY \
  QT_QPA_PLATFORM=linuxfb QT_QPA_FB_DISABLE_INPUT=1

# A display too shallow for any image format Qt draws in: every painter
# would fail and the window would stay black.
start_xvfb 1024x768x8
check "an 8-bit display: one line naming its depth" \
  one_line_error 'display shows 8 bits a pixel, too few' -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
stop_xvfb

# Closed standard descriptors: the display's connection must not take one,
# or Qt's first warning (here, of the missing runtime folder) would be
# written into it and the program would hang without a window.
start_xvfb
opens_with_closed() {
  local app window status=0
  case "$1" in
    stderr) env -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$program" 2>&- >/dev/null </dev/null & ;;
    all) env -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$program" 0<&- 1>&- 2>&- & ;;
  esac
  app=$!
  window=$(find_window 20) || { kill "$app"; e2e_fail "no window appeared"; }
  close_window "$window"
  wait_until 20 _e2e_ended "$app" || { kill "$app"; e2e_fail "it did not end once closed"; }
  wait "$app" || status=$?
  echo "window $window opened; closed with status $status"
  [ "$status" -eq 0 ] || e2e_fail "exit status $status"
}
check "with standard error closed the window opens" opens_with_closed stderr
check "with all three standard descriptors closed the window opens" opens_with_closed all

# What Qt says while the display is being opened is held back (it may be the
# reason the display cannot be opened), and passed on once it is open.
says_what_qt_said() {
  local app window
  env -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$program" 2>"$work/said" >/dev/null </dev/null &
  app=$!
  window=$(find_window 20) || { kill "$app"; e2e_fail "no window appeared"; }
  close_window "$window"
  wait_until 20 _e2e_ended "$app" || { kill "$app"; e2e_fail "it did not end once closed"; }
  wait "$app" || true
  echo "standard error: $(head -n 3 "$work/said")"
  grep -q 'XDG_RUNTIME_DIR' "$work/said" || e2e_fail "Qt's warning of the missing runtime folder was lost"
}
check "Qt's warning while the display opens reaches standard error" says_what_qt_said
e2e_done
