# Sourced after desktop.sh by the scripts that run the program under a
# headless KWin on Wayland (with Xwayland), inside enter_private_session.
#
# Session   start_kwin           sets WAYLAND_DISPLAY, DISPLAY (its Xwayland),
#                                XAUTHORITY, KWIN_PID
# Windows   kwin_eval JS         runs the body of a function in KWin's
#                                scripting and prints what it returns
#           kwin_window MAIN|BOX "X Y WIDTH HEIGHT FULLSCREEN" of the
#                                program's window or its error box (frame)
#           kwin_do MAIN|BOX JS  runs JS with `c` the window
# Reads     E2E_WORK, XDG_RUNTIME_DIR

# start_kwin: KWin 5.27 on a virtual 1024 x 768 screen with Xwayland. It is
# run from a copy: the installed program carries a file capability
# (cap_sys_resource) that a container may not grant, and then fails to
# start; the copy's name must still end in kwin_wayland. Ends with the
# script.
start_kwin() {
  need kwin_wayland Xwayland gdbus
  mkdir -p "$E2E_WORK/kwin"
  cp "$(command -v kwin_wayland)" "$E2E_WORK/kwin/kwin_wayland"
  # KWin starts this once Xwayland is up, with the display in its
  # environment.
  printf '#!/bin/sh\necho "$DISPLAY $XAUTHORITY" >"%s/kwin/display.new"\nmv "%s/kwin/display.new" "%s/kwin/display"\n' \
    "$E2E_WORK" "$E2E_WORK" "$E2E_WORK" >"$E2E_WORK/kwin/tell-display"
  chmod +x "$E2E_WORK/kwin/tell-display"
  export XDG_CURRENT_DESKTOP=KDE KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
  unset DISPLAY WAYLAND_DISPLAY
  "$E2E_WORK/kwin/kwin_wayland" --virtual --width 1024 --height 768 --xwayland \
    --socket pellamo-kwin "$E2E_WORK/kwin/tell-display" >"$E2E_WORK/kwin.log" 2>&1 &
  KWIN_PID=$!
  started "$KWIN_PID"
  wait_until 60 _kwin_started || e2e_fail "KWin did not start: $(tail -n 20 "$E2E_WORK/kwin.log")"
  export WAYLAND_DISPLAY=pellamo-kwin
  read -r DISPLAY XAUTHORITY <"$E2E_WORK/kwin/display"
  export DISPLAY XAUTHORITY
  [ -n "$XAUTHORITY" ] || unset XAUTHORITY
}
_kwin_started() {
  kill -0 "$KWIN_PID" 2>/dev/null || e2e_fail "KWin ended: $(tail -n 20 "$E2E_WORK/kwin.log")"
  [ -s "$E2E_WORK/kwin/display" ] && [ -S "$XDG_RUNTIME_DIR/pellamo-kwin" ]
}

# kwin_eval JS: KWin's scripts print to its log; each run's line is told
# apart by a mark of its own (runs in subshells count nothing up).
kwin_eval() {
  local mark="pellamo-$BASHPID-$RANDOM$RANDOM" script id
  script="$E2E_WORK/kwin/$mark.js"
  printf 'print("%s " + (function () { %s })());\n' "$mark" "$1" >"$script"
  id=$(gdbus call --session --dest org.kde.KWin --object-path /Scripting \
    --method org.kde.kwin.Scripting.loadScript "$script" "$mark" | grep -o -- '-\?[0-9]\+' | head -n1)
  [ "${id:--1}" -ge 0 ] || { echo "KWin took no script" >&2; return 1; }
  gdbus call --session --dest org.kde.KWin --object-path "/$id" --method org.kde.kwin.Script.run >/dev/null
  wait_until 10 grep -aq "$mark " "$E2E_WORK/kwin.log" || { echo "the script said nothing" >&2; return 1; }
  gdbus call --session --dest org.kde.KWin --object-path /Scripting \
    --method org.kde.kwin.Scripting.unloadScript "$mark" >/dev/null
  grep -a "$mark " "$E2E_WORK/kwin.log" | tail -n1 | sed "s/.*$mark //"
}

# The program's window has no parent; its error box has the window as one.
_kwin_windows() {
  local parent='!c.transient'
  [ "$1" = BOX ] && parent='c.transient'
  echo "workspace.clientList().filter(c => c.caption.startsWith('Pellamo') && $parent)"
}
kwin_window() {
  kwin_eval "return $(_kwin_windows "$1").map(c => [c.frameGeometry.x, c.frameGeometry.y,
    c.frameGeometry.width, c.frameGeometry.height, c.fullScreen].join(' ')).join('');"
}
kwin_do() { kwin_eval "$(_kwin_windows "$1").forEach(c => { $2; }); return '';" >/dev/null; }
