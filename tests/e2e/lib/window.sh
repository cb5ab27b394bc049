# Driving a program's window from outside: starting it, finding it and its
# controls, clicking, reading the screen's pixels, closing it.
#
# Program   start_program LOG PROGRAM [VAR=VALUE...]   find_window SECONDS
#           start_program_unlisted LOG PROGRAM [VAR=VALUE...]
#           start_on_wayland LOG PROGRAM    frames_answered LOG
#           close_window WINDOW    expect_clean_exit PID SECONDS
#           check_clean_exit PID SECONDS [NAME]
# Places    window_origin WINDOW   client_size WINDOW   frame_rect WINDOW
#           lies_within WINDOW LEFT TOP RIGHT BOTTOM        learn_controls WINDOW
#           learn_controls_of PROGRAM   control_rect NAME [WINDOW]
#           click_control WINDOW NAME   error_box_of WINDOW
#           error_box_closed WINDOW   frames_centred GEOMETRY
# Pixels    screen_pixel WINDOW X Y     count_colour WINDOW X Y W H COLOUR
#           snapshot WINDOW X Y W H [OPTION...] FILE
# Sets      APP_PID, WINDOW (start_program, start_program_unlisted; learn_controls_of too),
#           APP_PID (start_on_wayland)
# Reads     WM_PID (start_program waits for a frame where a manager runs),
#           PROGRAM_TITLE (the title of the program's windows, a pattern)

# --- The window.

# start_program LOG PROGRAM [VAR=VALUE...]: starts the native program with
# accessibility on and the given environment, its output in LOG; sets
# APP_PID and WINDOW once its window is there (and framed, where a window
# manager runs), and learns where its controls stand. Needs a private
# session (enter_private_session) for AT-SPI.
start_program() {
  start_program_unlisted "$@"
  learn_controls "$WINDOW" || e2e_fail "AT-SPI gave no places of the controls"
}
# start_program_unlisted LOG PROGRAM [VAR=VALUE...]: as start_program, but
# asks AT-SPI nothing, for runs whose accessibility bus must not be asked
# (one stopped on purpose): the controls stay where an earlier run learnt
# them (learn_controls_of).
start_program_unlisted() {
  local log=$1 program=$2
  shift 2
  env -u QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" "$program" >"$log" 2>&1 &
  APP_PID=$!
  started "$APP_PID"
  WINDOW=$(find_window 20) || e2e_fail "no window appeared: $(cat "$log")"
  if [ -n "${WM_PID:-}" ]; then
    wait_until 20 _e2e_framed "$WINDOW" || e2e_fail "the window was never framed"
  fi
}
_e2e_framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }

# start_on_wayland LOG PROGRAM: starts the program natively on the session's
# Wayland compositor with accessibility on, the client's side of the
# protocol in LOG (it shows when a press or a configure reached the program
# and what it asked of the compositor) and, under the sanitizers, whole
# stacks (they name Mesa's EGL driver in what it keeps at exit, for the
# suppression in tools/lsan.supp); sets APP_PID. Finding its window is the
# compositor's script's part.
start_on_wayland() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=client QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" >"$1" 2>&1 &
  APP_PID=$!
  started "$APP_PID"
}

# frames_answered LOG: a check that, in the protocol LOG of start_on_wayland,
# every window's surface that went had had the compositor's answer to the
# last frame it asked for: a frame callback still pending as its surface
# goes is destroyed by Qt 6.4 from the main thread, racing its frame
# thread's dispatch of the answer (an abort in libwayland, now and then).
frames_answered() {
  awk '
    function id(text, kind) { match(text, kind "@[0-9]+"); return substr(text, RSTART + length(kind) + 1, RLENGTH - length(kind) - 1) }
    / -> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ { window[id($0, "wl_surface")] = 1 }
    / -> wl_surface@[0-9]+\.frame\(/ { surface = id($0, "wl_surface"); callback = id($0, "wl_callback")
      asked[surface] = callback; of[callback] = surface }
    /\] wl_callback@[0-9]+\.done\(/ { callback = id($0, "wl_callback")
      if (callback in of) { delete asked[of[callback]]; delete of[callback] } }
    / -> wl_surface@[0-9]+\.destroy\(\)/ { surface = id($0, "wl_surface")
      if (!(surface in window)) next
      delete window[surface]; gone++
      if (surface in asked) {
        unanswered++
        print "wl_surface@" surface " went with wl_callback@" asked[surface] " unanswered"
        delete of[asked[surface]]; delete asked[surface]
      } }
    END {
      print gone + 0 " windows went, " unanswered + 0 " with a frame unanswered"
      exit !(gone > 0 && unanswered == 0)
    }' "$1"
}

# find_window SECONDS: prints the id of the program's visible window, titled
# as PROGRAM_TITLE says, searching again until it is there (Wine makes and drops windows
# as it starts).
find_window() {
  local window deadline=$((SECONDS + $1))
  while [ $SECONDS -lt $deadline ]; do
    window=$(xdotool search --onlyvisible --name "$PROGRAM_TITLE" 2>/dev/null | head -n1)
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.05
  done
  return 1
}

# window_origin WINDOW: "X Y", the client area's top left corner on the
# screen. client_size WINDOW: "WIDTH HEIGHT" of the client area.
window_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}
client_size() { xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'; }
# frame_rect WINDOW: "LEFT TOP RIGHT BOTTOM" of the framed window on the
# screen, the right and bottom edges just past its last pixels, by the
# frame's extents the manager set (none yet: no frame).
frame_rect() {
  local x y w h fl fr ft fb
  read -r x y < <(window_origin "$1")
  read -r w h < <(client_size "$1")
  read -r fl fr ft fb < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',') || true
  fl=${fl:-0} fr=${fr:-0} ft=${ft:-0} fb=${fb:-0}
  echo $((x - fl)) $((y - ft)) $((x + w + fr)) $((y + h + fb))
}
# lies_within WINDOW LEFT TOP RIGHT BOTTOM: the whole frame, to the pixel.
lies_within() {
  local left top right bottom
  read -r left top right bottom < <(frame_rect "$1")
  [ "$left" -ge "$2" ] && [ "$top" -ge "$3" ] && [ "$right" -le "$4" ] && [ "$bottom" -le "$5" ]
}

# learn_controls WINDOW: asks AT-SPI where the window's controls stand (the
# program must run with accessibility on, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1,
# in a session with a bus: enter_private_session), so that the scripts find
# each control by its accessible name instead of a copy of the layout.
learn_controls() {
  "$(system_python pyatspi)" "$E2E_HERE/control_places.py" >"$E2E_WORK/controls.screen" ||
    return 1
  # AT-SPI gives the screen's pixels, at any scale; the places are kept
  # from the client area's corner, where the window's own extents stand.
  awk -F'\t' '
    { name[NR] = $1; split($2, r, " "); x[NR] = r[1]; y[NR] = r[2]; w[NR] = r[3]; h[NR] = r[4] }
    $1 == "window" { left = r[1]; top = r[2] }
    END {
      for (i = 1; i <= NR; i++)
        if (name[i] != "window")
          printf "%s\t%d %d %d %d\n", name[i], x[i] - left, y[i] - top, w[i], h[i]
    }' "$E2E_WORK/controls.screen" >"$E2E_WORK/controls"
}
# learn_controls_of PROGRAM: learns them from a run of PROGRAM, the native
# build of the same window, where the one under test cannot tell (a Windows
# program under Wine has no AT-SPI); the window's places are the same.
learn_controls_of() {
  start_program "$E2E_WORK/native.log" "$1"
  close_window "$WINDOW"
  expect_clean_exit "$APP_PID" 20
  _e2e_learnt_from_native=1
}
_e2e_learnt_from_native=""

# control_rect NAME [WINDOW]: "X Y WIDTH HEIGHT" of the control with that
# accessible name in the client area. One not learnt yet (a button whose
# caption has changed) is looked up again where WINDOW is given.
control_rect() {
  local rect
  rect=$(_e2e_learnt_rect "$1")
  if [ -z "$rect" ] && [ -z "$_e2e_learnt_from_native" ] && [ -n "${2:-}" ]; then
    learn_controls "$2" >&2 || true
    rect=$(_e2e_learnt_rect "$1")
  fi
  [ -n "$rect" ] || { echo "no control named '$1'" >&2; return 1; }
  echo "$rect"
}
_e2e_learnt_rect() {
  [ -f "$E2E_WORK/controls" ] || return 0
  awk -F'\t' -v name="$1" '$1 == name { print $2; exit }' "$E2E_WORK/controls"
}

# click_control WINDOW NAME: clicks the middle of the control, where the
# window is now (some managers move it as it widens).
click_control() {
  local left top x y width height
  read -r left top < <(window_origin "$1")
  read -r x y width height < <(control_rect "$2" "$1")
  xdotool mousemove $((left + x + width / 2)) $((top + y + height / 2)) click 1
}

# What the screen shows of the client area at (X, Y): one pixel as #RRGGBB;
# how many pixels of a rectangle have a colour; a rectangle saved to FILE
# (with any options of import's before it).
screen_pixel() { _e2e_colours "$1" "$2" "$3" 1 1 | head -n1; }
count_colour() { _e2e_colours "$1" "$2" "$3" "$4" "$5" | grep -c "$6" || true; }
snapshot() {
  local left top
  read -r left top < <(window_origin "$1")
  import -window root -crop "$4x$5+$((left + $2))+$((top + $3))" "${@:6}"
}
# _e2e_colours WINDOW X Y W H: the rectangle's pixels as #RRGGBB, one a line.
_e2e_colours() { snapshot "$1" "$2" "$3" "$4" "$5" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'; }

# error_box_of WINDOW: prints the id of the program's other window titled
# as PROGRAM_TITLE says, its error box, if one is open.
error_box_of() {
  local box
  box=$(xdotool search --onlyvisible --name "$PROGRAM_TITLE" 2>/dev/null | grep -vx "$1" | head -n1)
  [ -n "$box" ] && echo "$box"
}
error_box_closed() { ! error_box_of "$1" >/dev/null; }
# frames_centred GEOMETRY: a check that the box's frame stands centred over
# the window's, GEOMETRY MAIN|BOX printing a frame as "X Y WIDTH HEIGHT ..."
# (the compositor's word for it). Twice each centre, in whole pixels, may
# differ by one: half a pixel, where one frame's size is odd and the other's
# even.
frames_centred() {
  wait_until 10 _e2e_centred "$1" ||
    e2e_fail "box frame $("$1" BOX) over window frame $("$1" MAIN): centres (x2) $(_e2e_centre "$1" BOX) and $(_e2e_centre "$1" MAIN)"
  echo "box frame $("$1" BOX) over window frame $("$1" MAIN)"
}
_e2e_centre() { "$1" "$2" | awk '{ print 2 * $1 + $3, 2 * $2 + $4 }'; }
_e2e_centred() {
  local bx by mx my
  read -r bx by < <(_e2e_centre "$1" BOX)
  read -r mx my < <(_e2e_centre "$1" MAIN)
  [ $(((bx - mx) * (bx - mx))) -le 1 ] && [ $(((by - my) * (by - my))) -le 1 ]
}

# close_window WINDOW: asks the window to close, as its close box does.
close_window() { "$(system_python Xlib)" "$E2E_HERE/close_window.py" "$1"; }

# expect_clean_exit PID SECONDS: waits for the program to end and fails the
# test unless it ended with status 0.
expect_clean_exit() {
  wait_until "$2" _e2e_ended "$1" || e2e_fail "the program did not end after its window closed"
  local status=0
  wait "$1" || status=$?
  [ "$status" -eq 0 ] || e2e_fail "exit status $status"
}
_e2e_ended() { ! kill -0 "$1" 2>/dev/null; }
# check_clean_exit PID SECONDS [NAME]: closes nothing itself; waits, in the
# script (a check's subshell cannot wait for the script's children), for the
# program to end, then checks by NAME that it ended with status 0. A program
# still running is ended, after saying what it was doing.
check_clean_exit() {
  local status=0
  if wait_until "$2" _e2e_ended "$1"; then
    wait "$1" || status=$?
  else
    status="none: still running after $2 s; $(_e2e_still_running "$1")"
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
  check "${3:-the program ends with status 0 once its window is closed}" _e2e_status_zero "$status"
}
# _e2e_still_running PID: what a program that should have ended shows and
# does: its windows still on the screen, and every thread's stack.
_e2e_still_running() {
  echo "its windows on screen: $(xdotool search --onlyvisible --pid "$1" 2>/dev/null | tr '\n' ' ')"
  if command -v gdb >/dev/null; then
    echo "its threads:"
    gdb -p "$1" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(Thread|#)' || true
  fi
}
_e2e_status_zero() {
  echo "exit status $1"
  [ "$1" = 0 ]
}
