# Sourced by the scripts that try the program where people use it: on a
# virtual X server, under real window managers and screen readers, under
# Wine. Every function takes what it needs as arguments and reads nothing
# from its caller's variables; the few that start a process leave its id in a
# variable they name (XVFB_PID, WM_PID).
#
# Results    check NAME COMMAND..., e2e_fail MESSAGE, e2e_done, on_failure
#            COMMAND, skip REASON, need PROGRAM...
# Clean-up   E2E_WORK (a folder of the script's own), started PID, at_exit
#            COMMAND
# Waiting    wait_until SECONDS COMMAND...
# Sessions   enter_private_session ARGS..., start_xvfb [SCREEN], stop_xvfb,
#            start_window_manager NAME LOG, start_wine, system_python MODULE
# The window start_program LOG PROGRAM [VAR=VALUE...], find_window SECONDS,
#            window_origin WINDOW, client_size WINDOW,
#            learn_controls WINDOW, learn_controls_of PROGRAM, control_rect
#            NAME, click_control WINDOW NAME, screen_pixel WINDOW X Y,
#            count_colour WINDOW X Y W H COLOUR, picture_pixel, picture_count,
#            snapshot WINDOW X Y W H [OPTION...] FILE, painted WINDOW,
#            shows_shuffle_frame WINDOW, play_a_draw WINDOW click|key,
#            error_box_of WINDOW,
#            close_window WINDOW, expect_clean_exit PID SECONDS,
#            check_clean_exit PID SECONDS,
#            icon_is_the_programs WINDOW WORK
E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# --- Clean-up: when the script exits, the processes it said it started
# are ended by their ids, the X server stopped and its folder removed.

E2E_WORK=$(mktemp -d)
_e2e_pids=()
_e2e_at_exit=()
# started PID: a process this script started, to be ended when it exits.
started() { _e2e_pids+=("$1"); }
# at_exit COMMAND: run (with eval) when the script exits, before the rest.
at_exit() { _e2e_at_exit+=("$1"); }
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
  stop_xvfb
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

# --- Sessions.

# enter_private_session ARGS...: runs the calling script again, with ARGS,
# in a home, configuration, cache and runtime folder and a D-Bus session bus
# of its own, and ends with its status; inside, it returns at once. Window
# managers, screen readers and their settings daemons then write nothing of
# the user's and reach none of the user's programs.
enter_private_session() {
  [ -n "${PELLAMO_PRIVATE_SESSION:-}" ] && return 0
  need dbus-run-session
  local root status=0
  root=$(mktemp -d)
  export PELLAMO_PRIVATE_SESSION=$root HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config"
  export XDG_CACHE_HOME="$root/home/.cache" XDG_DATA_HOME="$root/home/.local/share"
  export XDG_RUNTIME_DIR="$root/run"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS
  dbus-run-session -- bash "$0" "$@" || status=$?
  rm -rf "$root"
  exit "$status"
}

# start_xvfb [SCREEN]: starts a virtual X server on a display it picks
# itself as free, waits until it answers, exports DISPLAY and sets XVFB_PID;
# it is stopped when the script exits.
start_xvfb() {
  need Xvfb xdotool xwininfo xprop import flock
  local attempt
  for attempt in 1 2 3; do
    _e2e_start_xvfb "${1:-640x480x24}" && return 0
    stop_xvfb
  done
  e2e_fail "Xvfb did not start, or its display did not answer, three times"
}
# Xvfb left to find a free display itself tries each number from 0 up, and
# in trying a taken one it can remove that server's socket. So the number is
# picked here, among those with no server's lock or socket, one server at a
# time (a lock of our own, held until the new server is ready); a display
# that does not answer all the same is given up for another.
_e2e_start_xvfb() {
  local fifo number="" lock display
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  exec {lock}>"${TMPDIR:-/tmp}/pellamo-xvfb.lock"
  flock -w 60 "$lock" || true
  for display in $(seq 20 299); do
    [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ] || break
  done
  # -noreset: a server resets when its last client leaves, and a client
  # that connects meanwhile (a window manager right after the check below)
  # finds no display.
  Xvfb ":$display" -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$fifo" {lock}>&- \
    >/dev/null 2>&1 &
  XVFB_PID=$!
  # The server writes its display number once it is ready for clients.
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  flock -u "$lock"
  exec {lock}>&-
  [ "$number" = "$display" ] || return 1
  export DISPLAY=":$number"
  wait_until 10 _e2e_display_answers
}
_e2e_display_answers() { xprop -root >/dev/null 2>&1; }

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  local lock
  # A server removes its display's socket as it exits; one starting on the
  # same number meanwhile would lose its socket. So this waits its turn too.
  exec {lock}>"${TMPDIR:-/tmp}/pellamo-xvfb.lock"
  flock -w 60 "$lock" || true
  if _e2e_ours "$XVFB_PID"; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  flock -u "$lock"
  exec {lock}>&-
  XVFB_PID=""
}

# start_window_manager NAME LOG: starts openbox, xfwm4, metacity, fluxbox or
# icewm on DISPLAY, sets WM_PID and waits until it manages the screen; it is
# ended when the script exits. Run it inside enter_private_session: the
# managers keep settings in the home.
start_window_manager() {
  need "$1"
  case "$1" in
    # An empty configuration: openbox's defaults, no key bindings, and no
    # message box about a configuration it cannot read.
    openbox)
      echo '<openbox_config xmlns="http://openbox.org/3.4/rc"/>' >"$E2E_WORK/openbox-rc.xml"
      openbox --config-file "$E2E_WORK/openbox-rc.xml" >"$2" 2>&1 &
      ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$2" 2>&1 & ;;
    # fluxbox would otherwise set the background with fbsetbg, which, with
    # no wallpaper setter installed, opens a message box over the screen.
    fluxbox)
      mkdir -p "$HOME/.fluxbox"
      echo "background: none" >"$HOME/.fluxbox/overlay"
      fluxbox >"$2" 2>&1 &
      ;;
    metacity | icewm) "$1" >"$2" 2>&1 & ;;
    *) e2e_fail "unknown window manager $1" ;;
  esac
  WM_PID=$!
  started "$WM_PID"
  wait_until 30 _window_manager_running || e2e_fail "$1 did not start: $(cat "$2")"
}
_window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_wine: a Wine of the script's own (its prefix in E2E_WORK, 64-bit,
# quiet, with no offers to install .NET or a browser engine) on a new Xvfb
# with openbox; Wine's server, and with it every Windows program, ends when
# the script exits. Run it inside enter_private_session.
start_wine() {
  need wine wineboot wineserver
  export WINEPREFIX="$E2E_WORK/prefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree=;mshtml="
  at_exit 'wineserver -k 2>/dev/null'
  start_xvfb 1024x768x24
  start_window_manager openbox "$E2E_WORK/wm.log"
  wineboot --init >"$E2E_WORK/wineboot.log" 2>&1 ||
    e2e_fail "wineboot: $(tail -n 5 "$E2E_WORK/wineboot.log")"
  wineserver -w
}

# --- The window.

# start_program LOG PROGRAM [VAR=VALUE...]: starts the native program with
# accessibility on and the given environment, its output in LOG; sets
# APP_PID and WINDOW once its window is there (and framed, where a window
# manager runs), and learns where its controls stand. Needs a private
# session (enter_private_session) for AT-SPI.
start_program() {
  local log=$1 program=$2
  shift 2
  env -u QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" "$program" >"$log" 2>&1 &
  APP_PID=$!
  started "$APP_PID"
  WINDOW=$(find_window 20) || e2e_fail "no window appeared: $(cat "$log")"
  if [ -n "${WM_PID:-}" ]; then
    wait_until 20 _e2e_framed "$WINDOW" || e2e_fail "the window was never framed"
  fi
  learn_controls "$WINDOW" || e2e_fail "AT-SPI gave no places of the controls"
}
_e2e_framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }

# find_window SECONDS: prints the id of the program's visible window, titled
# Pellamo, searching again until it is there (Wine makes and drops windows
# as it starts).
find_window() {
  local window deadline=$((SECONDS + $1))
  while [ $SECONDS -lt $deadline ]; do
    window=$(xdotool search --onlyvisible --name '^Pellamo$' 2>/dev/null | head -n1)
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

# learn_controls WINDOW: asks AT-SPI where the window's controls stand (the
# program must run with accessibility on, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1,
# in a session with a bus: enter_private_session), so that the scripts find
# each control by its accessible name instead of a copy of the layout.
learn_controls() {
  local width
  "$(system_python pyatspi)" "$E2E_HERE/control_places.py" >"$E2E_WORK/controls.screen" ||
    return 1
  read -r width _ < <(client_size "$1")
  # AT-SPI gives Qt's device-independent pixels; the screen has the window
  # at its scale (QT_SCALE_FACTOR), which the window's width tells.
  awk -F'\t' -v width="$width" '
    { name[NR] = $1; split($2, r, " "); x[NR] = r[1]; y[NR] = r[2]; w[NR] = r[3]; h[NR] = r[4] }
    $1 == "window" { left = r[1]; top = r[2]; scale = width / r[3] }
    END {
      for (i = 1; i <= NR; i++)
        if (name[i] != "window")
          printf "%s\t%d %d %d %d\n", name[i], (x[i] - left) * scale, (y[i] - top) * scale,
            w[i] * scale, h[i] * scale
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

# control_rect NAME: "X Y WIDTH HEIGHT" of the control with that accessible
# name in the client area. One not learnt yet (a button whose caption has
# changed) is looked up again.
control_rect() {
  local rect
  rect=$(_e2e_learnt_rect "$1")
  if [ -z "$rect" ] && [ -z "$_e2e_learnt_from_native" ] && [ -n "${E2E_WINDOW:-}" ]; then
    learn_controls "$E2E_WINDOW" >&2 || true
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
  read -r x y width height < <(E2E_WINDOW=$1 control_rect "$2")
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

# The picture and the count, by their accessible names.
PICTURE=抽選画面
COUNT="status bar panel 1"

# painted WINDOW: the window has drawn its controls (the count's panel shows
# more than its background and frame).
painted() {
  local rect
  rect=$(control_rect "$COUNT") || return 1
  [ "$(_e2e_colours "$1" $rect | sort -u | wc -l)" -gt 2 ]
}

# picture_pixel WINDOW X Y, picture_count WINDOW X Y W H COLOUR: as
# screen_pixel and count_colour, at places in the picture.
picture_pixel() {
  local x y
  read -r x y _ < <(control_rect "$PICTURE")
  screen_pixel "$1" $((x + $2)) $((y + $3))
}
picture_count() {
  local x y
  read -r x y _ < <(control_rect "$PICTURE")
  count_colour "$1" $((x + $2)) $((y + $3)) "$4" "$5" "$6"
}

# shows_shuffle_frame WINDOW: the picture is a shuffle frame of the default
# colours, mostly green with red balls.
shows_shuffle_frame() {
  [ "$(picture_count "$1" 0 0 200 200 '#008000')" -gt 5000 ] &&
    [ "$(picture_count "$1" 0 0 200 200 '#FF0000')" -gt 1000 ]
}

# play_a_draw WINDOW click|key: starts the shuffle by clicking Start/Stop or
# by Space with the focus on it, draws with Space, and fails unless a
# shuffle frame came, the count changed and the picture then shows the
# reveal's disc with the number large in white on it, in green corners.
play_a_draw() {
  local before=$E2E_WORK/count-before.png white
  snapshot "$1" $(control_rect "$COUNT") "$before"
  if [ "$2" = click ]; then
    click_control "$1" Start/Stop
  else
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    xdotool key space
  fi
  wait_until 30 shows_shuffle_frame "$1" || e2e_fail "no shuffle frame"
  echo "shuffle frame: $(picture_count "$1" 0 0 200 200 '#008000') green and $(picture_count "$1" 0 0 200 200 '#FF0000') red pixels"
  xdotool key space
  # The count changes only once the reveal and the big number are done.
  wait_until 30 _e2e_count_changed "$1" "$before" || e2e_fail "the count did not change"
  [ "$(picture_pixel "$1" 100 25)" = "#FF0000" ] || e2e_fail "no disc after the draw: $(picture_pixel "$1" 100 25)"
  [ "$(picture_pixel "$1" 3 3)" = "#008000" ] || e2e_fail "no green corner after the draw"
  [ "$(picture_pixel "$1" 60 52)" = "#FF0000" ] || e2e_fail "no big number cell"
  white=$(picture_count "$1" 50 50 100 100 '#FFFFFF')
  [ "$white" -gt 200 ] || e2e_fail "no white digits ($white pixels)"
  echo "draw: red disc, $white white pixels of digits, the count changed"
}
_e2e_count_changed() {
  snapshot "$1" $(control_rect "$COUNT") "$E2E_WORK/count-after.png"
  ! cmp -s "$2" "$E2E_WORK/count-after.png"
}

# error_box_of WINDOW: prints the id of the program's other window titled
# Pellamo, its error box, if one is open.
error_box_of() {
  local box
  box=$(xdotool search --onlyvisible --name '^Pellamo$' 2>/dev/null | grep -vx "$1" | head -n1)
  [ -n "$box" ] && echo "$box"
}
error_box_closed() { ! error_box_of "$1" >/dev/null; }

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
# check_clean_exit PID SECONDS: closes nothing itself; waits, in the script
# (a check's subshell cannot wait for the script's children), for the
# program to end, then checks by name that it ended with status 0.
check_clean_exit() {
  local status=0
  if wait_until "$2" _e2e_ended "$1"; then
    wait "$1" || status=$?
  else
    status="none: still running after $2 s"
  fi
  check "the program ends with status 0 once its window is closed" _e2e_status_zero "$status"
}
_e2e_status_zero() {
  echo "exit status $1"
  [ "$1" = 0 ]
}

# icon_is_the_programs WINDOW WORK: the window's icon (_NET_WM_ICON, 32 x 32)
# is the program's picture, pixel for pixel; WORK is a folder for the
# comparison's files.
icon_is_the_programs() {
  "$(system_python Xlib)" "$E2E_HERE/window_icon.py" "$1" >"$2/icon-window.txt" || return 1
  convert "$E2E_HERE/../../res/MAINICON.xpm" -depth 8 txt:- |
    sed -n 's/^\([0-9]*,[0-9]*\): ([^)]*) *\(#[0-9A-F]\{6\}\).*/\1 \2/p' >"$2/icon-picture.txt"
  [ "$(wc -l <"$2/icon-picture.txt")" -eq 1024 ] && cmp -s "$2/icon-window.txt" "$2/icon-picture.txt"
}
