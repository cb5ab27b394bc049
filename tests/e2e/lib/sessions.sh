# Sessions for the end-to-end scripts: a private home and bus, a virtual X
# server, a window manager, Wine. Each ends when the script does.
#
# Sessions  enter_private_session ARGS...   start_xvfb [SCREEN]   stop_xvfb
#           start_window_manager NAME LOG [ARGUMENT...]   start_wine
#           start_x_trace TRACE              take_user_lock NAME SECONDS
#           start_delayed_display MILLISECONDS LOG
# Sets      XVFB_PID, DISPLAY (start_xvfb), WM_PID (start_window_manager),
#           TRACE_DISPLAY (start_x_trace), DELAYED_DISPLAY (start_delayed_display),
#           HOME, XDG_*, PELLAMO_PRIVATE_SESSION (enter_private_session),
#           WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES (start_wine)
# Reads     E2E_WORK (openbox's settings, Wine's prefix), HOME (fluxbox's),
#           TMPDIR (the display numbers' lock)
# Clean-up  each session registers its own end: the X server is stopped
#           after the script's processes (at_exit_last), Wine's server at
#           exit (at_exit)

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
  # A service the bus started may outlive it, writing to the home as it
  # exits (xfconfd saves xfwm4's settings): it is given a few seconds, then
  # ended, before the folder goes.
  unset PELLAMO_PRIVATE_SESSION
  local pid deadline=$((SECONDS + 5))
  while [ -n "$(_e2e_session_pids "$root")" ] && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  for pid in $(_e2e_session_pids "$root"); do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$root"
  exit "$status"
}
# _e2e_session_pids ROOT: the processes of the private session in ROOT, by
# the variable every one of them inherits.
_e2e_session_pids() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    grep -qzx "PELLAMO_PRIVATE_SESSION=$1" "$environ" 2>/dev/null || continue
    environ=${environ#/proc/}
    echo "${environ%/environ}"
  done
}

# start_xvfb [SCREEN]: starts a virtual X server on a display it picks
# itself as free, waits until it answers, exports DISPLAY and sets XVFB_PID;
# it is stopped when the script exits.
start_xvfb() {
  need Xvfb xdotool xwininfo xprop import flock
  local attempt
  at_exit_last stop_xvfb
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
  _e2e_open_display_lock lock ||
    e2e_fail "cannot read the display numbers' lock $(_e2e_display_lock): every user who runs the tests must be able to"
  flock -w 60 "$lock" || true
  display=$(_e2e_free_display)
  # -noreset: a server resets when its last client leaves, and a client
  # that connects meanwhile (a window manager right after the check below)
  # finds no display.
  Xvfb ":$display" -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$fifo" {lock}<&- \
    >/dev/null 2>&1 &
  XVFB_PID=$!
  # The server writes its display number once it is ready for clients.
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  flock -u "$lock"
  exec {lock}<&-
  [ "$number" = "$display" ] || return 1
  export DISPLAY=":$number"
  wait_until 10 _e2e_display_answers
}
_e2e_display_answers() { xprop -root >/dev/null 2>&1; }
# A display number with no server's lock or socket; the caller holds the
# display numbers' lock until its server has made its socket.
_e2e_free_display() {
  local display
  for display in $(seq 20 299); do
    [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ] || break
  done
  echo "$display"
}

# start_x_trace TRACE: a display of its own in front of DISPLAY's server,
# through xtrace, which writes to TRACE every request that a client of it
# makes, and the replies and events it gets; sets TRACE_DISPLAY to it, for
# a program to be started on. It ends when the script exits.
start_x_trace() {
  need xtrace
  _e2e_front_display TRACE_DISPLAY "$1.out" xtrace -k -n -d "$DISPLAY" -D :%D -o "$1"
  # xtrace leaves its socket behind as it ends, and the number would stay
  # taken.
  at_exit_last "rm -f /tmp/.X11-unix/X${TRACE_DISPLAY#:}"
}

# start_delayed_display MILLISECONDS LOG: a display of its own in front of
# DISPLAY's server that passes every byte MILLISECONDS late each way, as a
# remote display does (tests/e2e/delayed_display.py, which writes to LOG
# each client's map, first paint and waits for replies between the two);
# sets DELAYED_DISPLAY to it. It ends when the script exits.
start_delayed_display() {
  local python
  # The interpreter itself, not a wrapper that a python3 on PATH may be:
  # the process ended by its id must be the one that takes its socket away.
  python=$(python3 -c 'import sys; print(sys.executable)')
  _e2e_front_display DELAYED_DISPLAY "$2.out" "$python" "$E2E_HERE/delayed_display.py" \
    --listen /tmp/.X11-unix/X%D --server "/tmp/.X11-unix/X${DISPLAY#:}" --delay-ms "$1" --log "$2"
}

# _e2e_front_display VAR OUT COMMAND...: a display of its own, served by
# COMMAND in front of DISPLAY's server, on a number that no server has (each
# word's %D is that number), its output in OUT; sets VAR to the display once
# COMMAND listens. The display numbers' lock is held until then, as Xvfb's
# start holds it. COMMAND ends when the script exits.
_e2e_front_display() {
  local var=$1 out=$2 lock display word words=()
  shift 2
  _e2e_open_display_lock lock || e2e_fail "cannot read the display numbers' lock $(_e2e_display_lock)"
  flock -w 60 "$lock" || true
  display=$(_e2e_free_display)
  for word in "$@"; do words+=("${word//%D/$display}"); done
  "${words[@]}" {lock}<&- >"$out" 2>&1 &
  started $!
  _e2e_listens() { [ -S "/tmp/.X11-unix/X$display" ]; }
  wait_until 20 _e2e_listens || e2e_fail "$1 did not listen on :$display: $(cat "$out")"
  flock -u "$lock"
  exec {lock}<&-
  printf -v "$var" ':%s' "$display"
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  local lock
  # A server removes its display's socket as it exits; one starting on the
  # same number meanwhile would lose its socket. So this waits its turn too.
  lock=""
  _e2e_open_display_lock lock && { flock -w 60 "$lock" || true; }
  if _e2e_ours "$XVFB_PID"; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  [ -z "$lock" ] || { flock -u "$lock"; exec {lock}<&-; }
  XVFB_PID=""
}

# The lock on the display numbers, which every user of the machine shares
# as the servers' numbers are: made by the first to need it, readable by
# all, and opened for reading, which is all flock needs (a file of another
# user's in a shared temporary folder cannot be opened for writing).
_e2e_display_lock() { echo "${TMPDIR:-/tmp}/pellamo-xvfb.lock"; }
# _e2e_open_display_lock NAME: opens it on a new descriptor, whose number
# goes into the variable NAME.
_e2e_open_display_lock() {
  local file
  file=$(_e2e_display_lock)
  [ -e "$file" ] || (umask 022 && : >>"$file") 2>/dev/null || true
  local descriptor
  exec {descriptor}<"$file" || return 1
  printf -v "$1" %s "$descriptor"
} 2>/dev/null

# take_user_lock NAME SECONDS: waits, at most SECONDS, for this user's lock
# NAME, which the test suites of one user (a clone's beside another's)
# share for a program that runs once per user (Orca), and holds it until the
# script and every process it starts afterwards have ended; ends the script
# as failed, naming the lock, where another holds it longer.
take_user_lock() {
  local file descriptor
  file="${TMPDIR:-/tmp}/pellamo-$1-$(id -u).lock"
  exec {descriptor}>>"$file" || e2e_fail "cannot open the lock $file"
  flock -w "$2" "$descriptor" ||
    e2e_fail "another test suite of this user held the lock $file for $2 s ($1 runs once per user)"
}

# start_window_manager NAME LOG [ARGUMENT...]: starts openbox, xfwm4,
# metacity, fluxbox, icewm or scripted (scripted_manager.py, given the
# ARGUMENTs) on DISPLAY, sets WM_PID and waits until it manages the screen;
# it is ended when the script exits. Run it inside enter_private_session:
# the managers keep settings in the home.
start_window_manager() {
  [ "$1" = scripted ] || need "$1"
  case "$1" in
    # Ours, of a few lines, told what to refuse, lose or tell late.
    scripted)
      "$(system_python Xlib)" "$E2E_HERE/scripted_manager.py" "${@:3}" >"$2" 2>&1 &
      ;;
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
