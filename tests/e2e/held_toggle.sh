#!/usr/bin/env bash
# The toggle pressed while a window manager holds the window, again and
# again with two busy loops beside: fullscreen (EWMH) and, where the manager
# has the key, maximised (Alt+F10), each way, narrow to wide and back, in
# turn at a person's pace (held a moment before and after the press) and at
# once. Every time, once the manager lets go, the window must stand where it
# stood, at the width the press gave it. PELLAMO_HELD_TOGGLES is how often each is
# tried (3 unless set; 20 to prove it). A way the manager does not grant
# (metacity grants neither) is said after its first round and left out.
# MANAGER "mutter" is GNOME Shell's, on its Xwayland, where the shell itself
# holds the window as well (its own scripts can, where the window's fixed
# size has mutter refuse a request).
set -euo pipefail
program=$1
manager=$2
source "$(dirname "$0")/desktop.sh"
source "$(dirname "$0")/lib/window_states.sh"
need wmctrl
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- under $manager; the program said:"; cat "$work/app.log"'

times=${PELLAMO_HELD_TOGGLES:-3}
[[ $times =~ ^[1-9][0-9]{0,2}$ ]] ||
  e2e_fail "PELLAMO_HELD_TOGGLES is a count from 1 to 999, not '$times'"

on_x11=()
if [ "$manager" = mutter ]; then
  # mutter as GNOME Shell runs it, the manager of its own Xwayland.
  source "$E2E_HERE/lib/gnome_shell.sh"
  need gnome-shell
  start_gnome_shell xwayland
  on_x11=(QT_QPA_PLATFORM=xcb)
else
  start_xvfb 1024x768x24
  start_window_manager "$manager" "$work/wm.log"
fi
start_program "$work/app.log" "$program" "${on_x11[@]}"
window=$WINDOW
[ "$manager" != mutter ] || shell_leave_overview

read -r frame_left frame_right _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
counted=$((frame_left + frame_right > 7 ? 7 : frame_left + frame_right))
narrow=$((207 - counted)) wide=$((360 - counted))

# Two loops that keep both processors busy, as a loaded machine does.
for _ in 1 2; do
  (while :; do :; done) &
  started $!
done

# The ways this manager holds the window: "NAME|STATE|ASK|WITHDRAW".
ways=("fullscreen (EWMH)|FULLSCREEN|wmctrl -i -r $window -b add,fullscreen|wmctrl -i -r $window -b remove,fullscreen")
case "$manager" in
  xfwm4 | metacity | fluxbox | icewm) ways+=("maximised (Alt+F10)|MAXIMIZED|xdotool key alt+F10|xdotool key alt+F10") ;;
  # mutter refuses both to a window of a fixed size, but its shell's own
  # scripts (an extension's, say) may hold it all the same.
  mutter) ways+=("fullscreen (by the shell)|FULLSCREEN|shell_do MAIN 'make_fullscreen()'|shell_do MAIN 'unmake_fullscreen()'"
    "maximised (by the shell)|MAXIMIZED|shell_do MAIN 'maximize(3)'|shell_do MAIN 'unmaximize(3)'") ;;
esac
# Each way is first tried with a press: a window the manager has held and let
# go once without one is one that some managers (fluxbox) then give back its
# place by themselves, and the window's own part would go unseen. A way the
# manager refuses is said after that first round and not tried again.
held=("${ways[@]}")
for ((round = 1; round <= times; round++)); do
  pace=person
  ((round % 2)) || pace=at-once
  kept=()
  for way in "${held[@]}"; do
    IFS='|' read -r name state ask withdraw <<<"$way"
    # One press each way while held.
    for _ in 1 2; do
      read -r width caption < <(next_toggle "$window" "$narrow" "$wide")
      direction="wide to narrow"
      [ "$width" -eq "$wide" ] && direction="narrow to wide"
      check "$name, $direction, $pace, $round of $times" \
        survives "$window" "$state" "$ask" "$withdraw" "$width" \
        "press_toggle $window '$caption' $pace"
    done
    if grep -q '^refused' "$E2E_WORK/check.out"; then
      echo "$manager does not hold the window $name: not tried again"
    else
      kept+=("$way")
    fi
  done
  held=("${kept[@]}")
done
e2e_done
