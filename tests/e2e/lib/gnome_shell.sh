# Sourced after desktop.sh by the scripts that run the program under a
# headless GNOME Shell on Wayland, inside enter_private_session: the shell,
# its windows as it has them, and the pointer and keys of a user.
#
# Session   start_gnome_shell [xwayland]
#                                      sets WAYLAND_DISPLAY, SHELL_PID
#                                      (DISPLAY, XAUTHORITY)
#           shell_leave_overview       shows the desktop, once a window is up
# Windows   shell_eval JS              prints what JS gives (a string)
#           shell_window MAIN|BOX      "X Y WIDTH HEIGHT MAXIMISED" of the
#                                      program's window or its error box
#           shell_window_seen MAIN|BOX "MINIMISED IN-VIEW" of it
#           shell_placed MAIN|BOX      the shell has placed it, where it
#                                      takes the pointer
#           shell_watch_minimise MAIN|BOX
#                                      notes a minimise of it from now on
#           shell_was_minimised        one was noted since
#           shell_focus MAIN|BOX       gives it the keyboard
#           shell_do MAIN|BOX CALL     has the shell call CALL of it, as
#                                      the shell's own scripts do
#           shell_has_focus MAIN|BOX   it has the keyboard
# Input     shell_point X Y            moves the pointer there
#           shell_click                a left click where the pointer is
#           shell_reaches X Y          a window takes the pointer there
#           shell_actor_at X Y         what takes it there, as the shell
#                                      names it
#           shell_key KEYSYM...        presses and lets go of each, in turn;
#                                      "ctrl+a" holds Control meanwhile
#           shell_type LOG KEYSYM...   as shell_key, again until the
#                                      program's protocol LOG shows a key
# Reads     E2E_WORK, XDG_RUNTIME_DIR

# start_gnome_shell [xwayland]: GNOME Shell 43 on a virtual 1024 x 768
# monitor (with its Xwayland, DISPLAY exported, where asked), with a
# stand-in system bus of its own (it asks the system bus for what it shows
# in its panel). --unsafe-mode opens org.gnome.Shell.Eval, through which the
# windows are read and input is made. Both end when the script does.
start_gnome_shell() {
  need gnome-shell dbus-daemon gdbus
  local config="$E2E_WORK/system-bus.conf" x11=--no-x11
  [ "${1:-}" = xwayland ] && x11=""
  cat >"$config" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$E2E_WORK/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
</busconfig>
EOF
  dbus-daemon --config-file="$config" --nofork >"$E2E_WORK/system-bus.log" 2>&1 &
  started $!
  wait_until 10 test -S "$E2E_WORK/system-bus" || e2e_fail "the stand-in system bus did not start"
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_WORK/system-bus"
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
  unset DISPLAY
  gnome-shell --unsafe-mode --wayland --headless $x11 --virtual-monitor 1024x768 \
    --wayland-display=pellamo-gnome >"$E2E_WORK/gnome-shell.log" 2>&1 &
  SHELL_PID=$!
  started "$SHELL_PID"
  export WAYLAND_DISPLAY=pellamo-gnome
  wait_until 60 _gs_started || e2e_fail "GNOME Shell did not start: $(tail -n 20 "$E2E_WORK/gnome-shell.log")"
  wait_until 30 _gs_up || e2e_fail "GNOME Shell never finished starting"
  # As it starts, the shell notifies that it cannot lock the screen here and
  # that the user is root, in banners across the top of the screen that stay
  # until the user answers them: over the title bars the tests click. They
  # are kept from showing, as the date menu keeps them while it is open.
  shell_eval 'Main.messageTray.bannerBlocked = true; ""' >/dev/null ||
    e2e_fail "the shell's banners could not be held back"
  if [ -z "$x11" ]; then
    # mutter's Xwayland, as the shell tells its own clients.
    DISPLAY=$(shell_eval 'imports.gi.GLib.getenv("DISPLAY")')
    XAUTHORITY=$(shell_eval 'imports.gi.GLib.getenv("XAUTHORITY")')
    export DISPLAY XAUTHORITY
    wait_until 30 _gs_x11_answers || e2e_fail "mutter's Xwayland ($DISPLAY) does not answer"
  fi
}
_gs_x11_answers() { xprop -root >/dev/null 2>&1; }
_gs_up() { [ "$(shell_eval 'String(Main.layoutManager._startingUp)')" = false ]; }

# shell_leave_overview: the shell opens on its overview, which shows windows
# as thumbnails.
shell_leave_overview() {
  wait_until 30 _gs_overview_gone || e2e_fail "the overview stayed"
}
_gs_started() {
  kill -0 "$SHELL_PID" 2>/dev/null || e2e_fail "GNOME Shell ended: $(tail -n 20 "$E2E_WORK/gnome-shell.log")"
  [ -S "$XDG_RUNTIME_DIR/pellamo-gnome" ] && [ "$(shell_eval '"up"' 2>/dev/null)" = up ]
}
_gs_overview_gone() {
  [ "$(shell_eval 'Main.overview.hide(); String(Main.overview.visible)')" = false ]
}

# shell_eval JS: runs JS in the shell and prints its result, unquoted; fails
# where the shell says it failed.
shell_eval() {
  local reply js=$1
  # Given as a GVariant string, which gdbus would otherwise try to read JS
  # as (a quoted string, a number).
  js=${js//\\/\\\\}
  js=${js//\'/\\\'}
  js=${js//$'\n'/ }
  reply=$(gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "'$js'") || return 1
  case "$reply" in
    "(true, "*) ;;
    *) echo "$reply" >&2; return 1 ;;
  esac
  reply=${reply#(true, \'}
  reply=${reply%\')}
  reply=${reply#\"}
  echo "${reply%\"}"
}

# shell_window MAIN|BOX: the program's main window (no parent) or its error
# box (a window with a parent), as the shell frames it; nothing if there is
# none.
shell_window() {
  shell_eval "$(_gs_windows "$1").map(w => { const f = w.get_frame_rect();
    return [f.x, f.y, f.width, f.height, w.get_maximized()].join(' '); }).join('')"
}
# shell_placed MAIN|BOX: mutter has placed the window, as it does once it
# first maps it: until then the shell has it in the corner of the work
# area, where nothing of it takes the pointer.
shell_placed() {
  local x y width height
  read -r x y width height _ < <(shell_window "$1") &&
    shell_reaches $((x + width / 2)) $((y + height / 2)) &&
    [ "$(shell_window "$1" | cut -d' ' -f1,2)" = "$x $y" ]
}
# shell_window_seen MAIN|BOX: whether the window is minimised, and whether
# it is in view.
shell_window_seen() {
  shell_eval "$(_gs_windows "$1").map(w => [w.minimized, w.showing_on_its_workspace()].join(' ')).join('')"
}
# shell_watch_minimise MAIN|BOX: from now on, a minimise of that window is
# noted, however short (a program may undo it at once), and
# shell_was_minimised tells whether one came.
shell_watch_minimise() {
  shell_eval "global._pellamoMinimised = false; $(_gs_windows "$1").forEach(w =>
    w.connect('notify::minimized', () => { if (w.minimized) global._pellamoMinimised = true; })); ''" >/dev/null
}
shell_was_minimised() { [ "$(shell_eval 'String(global._pellamoMinimised)')" = true ]; }
_gs_windows() {
  local parent='!w.get_transient_for()'
  [ "$1" = BOX ] && parent='w.get_transient_for()'
  echo "global.get_window_actors().map(a => a.meta_window)
    .filter(w => w.get_title() === 'Pellamo' && $parent)"
}
# shell_focus MAIN|BOX: gives that window the keyboard, as a click on it
# would.
shell_focus() {
  shell_eval "$(_gs_windows "$1").forEach(w => w.activate(global.get_current_time())); ''" >/dev/null
}
# shell_do MAIN|BOX CALL: calls CALL (a method and its arguments, as
# "make_fullscreen()") of that window's MetaWindow.
shell_do() {
  shell_eval "$(_gs_windows "$1").forEach(w => w.$2); ''" >/dev/null
}
shell_has_focus() {
  [ "$(shell_eval "String($(_gs_windows "$1").includes(global.display.focus_window))")" = true ]
}

_gs_pointer='(global._pellamoPointer ||= imports.gi.Clutter.get_default_backend().get_default_seat()
  .create_virtual_device(imports.gi.Clutter.InputDeviceType.POINTER_DEVICE))'
_gs_keyboard='(global._pellamoKeys ||= imports.gi.Clutter.get_default_backend().get_default_seat()
  .create_virtual_device(imports.gi.Clutter.InputDeviceType.KEYBOARD_DEVICE))'
_gs_now='imports.gi.GLib.get_monotonic_time()'

# A headless shell draws a frame only when something on it has changed.
_gs_frame='global.stage.queue_redraw()'
# shell_reaches X Y: whether a window's surface takes the pointer there. The
# shell finds what is under the pointer in what it last drew, and a window
# that has grown its title bar since is drawn again only when the shell
# draws a frame: one is asked for each time.
shell_reaches() { shell_actor_at "$1" "$2" | grep -q MetaSurfaceActor; }
# shell_actor_at X Y: what takes the pointer there, as the shell names it.
shell_actor_at() {
  shell_eval "$_gs_frame; String(global.stage.get_actor_at_pos(imports.gi.Clutter.PickMode.REACTIVE, $1, $2))"
}
shell_point() {
  shell_eval "$_gs_pointer.notify_absolute_motion($_gs_now, $1, $2); ''" >/dev/null
}
shell_click() {
  shell_eval "const p = $_gs_pointer; p.notify_button($_gs_now, 1, 1);
    p.notify_button($_gs_now, 1, 0); ''" >/dev/null
}

shell_key() {
  local key keysym ctrl
  for key in "$@"; do
    ctrl=0
    case "$key" in ctrl+*) ctrl=1 key=${key#ctrl+} ;; esac
    case "$key" in
      Return) keysym=0xff0d ;;
      ?) keysym=$(printf '0x%x' "'$key") ;;
      *) e2e_fail "no keysym known for $key" ;;
    esac
    shell_eval "const k = $_gs_keyboard;
      if ($ctrl) k.notify_keyval($_gs_now, 0xffe3, 1);
      k.notify_keyval($_gs_now, $keysym, 1); k.notify_keyval($_gs_now, $keysym, 0);
      if ($ctrl) k.notify_keyval($_gs_now, 0xffe3, 0); ''" >/dev/null
  done
}

# shell_type LOG KEYSYM...: as shell_key, for a program started with
# start_on_wayland (its protocol in LOG), up to three times until a key has
# reached it: the shell drops the keys of a keyboard it has only just been
# given. Fails where none did.
shell_type() {
  local log=$1 keys
  shift
  keys=$(_gs_keys "$log")
  for _ in 1 2 3; do
    shell_key "$@"
    wait_until 5 _gs_typed "$log" "$keys" && return 0
  done
  return 1
}
_gs_keys() { grep -c 'wl_keyboard@[0-9]*\.key(' "$1" || true; }
_gs_typed() { [ "$(_gs_keys "$1")" -gt "$2" ]; }
