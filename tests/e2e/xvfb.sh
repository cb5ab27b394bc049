# Sourced by the scripts that open real windows: a virtual X server
# (start_xvfb [SCREEN] starts one on a display it picks itself as free, waits
# until it answers and exports DISPLAY; stop_xvfb ends it), a window manager,
# waiting on conditions, and looking at the window.
# skip REASON: ends the test as skipped (status 77, which CTest is told
# means skipped); in CI, where every test must run, as failed.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: cannot run here, and CI runs every test: $1"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}

# system_python MODULE: prints the first python3 on PATH that has MODULE
# (Debian's python3-xlib and python3-pyatspi are not in other pythons).
system_python() {
  local candidate
  for candidate in $(type -ap python3); do
    "$candidate" -c "import $1" 2>/dev/null && { echo "$candidate"; return 0; }
  done
  echo "no python3 on PATH has the module $1" >&2
  return 1
}

start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1:-640x480x24}" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number=""
  # The server writes its display number once it is ready for clients.
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    stop_xvfb
    return 1
  fi
  export DISPLAY=":$number"
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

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

# enter_private_session ARGS...: runs the calling script again, with ARGS,
# in a home, configuration, cache and runtime folder and a D-Bus session bus
# of its own, and ends with its status; inside, it returns at once. Window
# managers, screen readers and their settings daemons then write nothing of
# the user's and reach none of the user's programs.
enter_private_session() {
  [ -n "${PELLAMO_PRIVATE_SESSION:-}" ] && return 0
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

# start_window_manager NAME LOG: starts openbox, xfwm4, metacity, fluxbox or
# icewm on DISPLAY, sets WM_PID and waits until it manages the screen. Run it
# inside enter_private_session: the managers keep settings in the home.
start_window_manager() {
  case "$1" in
    openbox) openbox --config-file /dev/null >"$2" 2>&1 & ;;
    xfwm4) xfwm4 --compositor=off --sm-client-disable >"$2" 2>&1 & ;;
    metacity) metacity >"$2" 2>&1 & ;;
    fluxbox) fluxbox >"$2" 2>&1 & ;;
    icewm) icewm >"$2" 2>&1 & ;;
    *) echo "unknown window manager $1" >&2; return 1 ;;
  esac
  WM_PID=$!
  wait_until 30 _window_manager_running
}
_window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Looking at a window's client area, whose top left corner on the screen is
# (left, top): the colour of one pixel as #RRGGBB, how many pixels of the
# 200 x 200 picture have a colour, a snapshot of a rectangle into the file
# $work/NAME.png, a click.
pixel() { import -window root -crop "1x1+$((left + $1))+$((top + $2))" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1; }
picture_count() { import -window root -crop "200x200+$left+$top" -depth 8 txt:- | grep -c "$1" || true; }
snapshot() { import -window root -crop "$3x$4+$((left + $1))+$((top + $2))" "$work/$5.png"; }
click() { xdotool mousemove $((left + $1)) $((top + $2)) click 1; }
# The window has painted its controls: the status bar's count is drawn.
painted() { [ "$(import -window root -crop "50x19+$left+$((top + 240))" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u | wc -l)" -gt 2 ]; }
# A shuffle frame is on the picture: mostly green, with red balls.
shuffle_frame() {
  green=$(picture_count '#008000')
  red=$(picture_count '#FF0000')
  [ "$green" -gt 5000 ] && [ "$red" -gt 1000 ]
}
# The count in the status bar differs from the snapshot count-before.
count_changed() {
  snapshot 0 240 50 19 count-after
  ! cmp -s "$work/count-before.png" "$work/count-after.png"
}

# The program's other window titled Pellamo, its error box, if one is open:
# box_id names it.
error_box_open() {
  box_id=$(xdotool search --onlyvisible --name '^Pellamo$' 2>/dev/null | grep -vx "$window" | head -n1)
  [ -n "$box_id" ]
}
error_box_closed() { ! error_box_open; }

# close_and_expect_clean_exit SECONDS: closes the window as its close box
# does and waits for the program ($app) to end with status 0; clears app.
close_and_expect_clean_exit() {
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  "$(system_python Xlib)" "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$window"
  wait_until "$1" _app_ended || fail "the program did not end after its window closed"
  local status=0
  wait "$app" || status=$?
  app=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}
_app_ended() { ! kill -0 "$app" 2>/dev/null; }
