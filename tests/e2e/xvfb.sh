# Sourced by the scripts that open real windows: start_xvfb [SCREEN] starts a
# virtual X server on a free display, waits until it answers and exports
# DISPLAY; stop_xvfb ends it.
start_xvfb() {
  local display=90
  while [ $display -lt 190 ]; do
    if [ ! -e "/tmp/.X$display-lock" ] && [ ! -e "/tmp/.X11-unix/X$display" ]; then
      Xvfb ":$display" -screen 0 "${1:-640x480x24}" -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$display"
      for _ in $(seq 100); do
        # Another server may have taken the display first: then try the next.
        kill -0 "$XVFB_PID" 2>/dev/null || break
        xwininfo -root >/dev/null 2>&1 && return 0
        sleep 0.1
      done
      stop_xvfb
    fi
    display=$((display + 1))
  done
  echo "Xvfb did not start" >&2
  return 1
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}
