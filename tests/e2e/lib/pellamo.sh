# What Pellamo's window should show, checked on the screen.
#
# Names     PICTURE, COUNT   the accessible names of the picture and of the
#                            count's panel
#           PROGRAM_TITLE    the title of the program's windows, a pattern
#                            (read by lib/window.sh to find them)
# Checks    painted WINDOW   picture_pixel WINDOW X Y
#           picture_count WINDOW X Y W H COLOUR   shows_shuffle_frame WINDOW
#           play_a_draw WINDOW click|key   icon_is_the_programs WINDOW WORK
#           box_stays_open PID AFTER BOX-FOUND
# Presses   press_toggle WINDOW CAPTION [PACE]   next_toggle WINDOW NARROW WIDE
#           box_copies ENTRY

# The picture and the count, by their accessible names.
PICTURE=抽選画面
COUNT="status bar panel 1"
PROGRAM_TITLE='^Pellamo$'

# press_toggle WINDOW CAPTION [PACE]: presses the width toggle showing
# CAPTION (">>" widens, "<<" narrows). At once, the default: the press comes
# now, and this returns once AT-SPI reads the other caption. With PACE
# "person", as a person's hand does it while a manager holds the window: the
# press comes a second from now, and this returns half a second after it,
# whether or not the program has shown it yet. Those pauses are the
# scenario, not a wait for anything: at that pace fluxbox lets a window go
# into its corner first, and only the window's own memory of where it stood
# brings it back.
press_toggle() {
  local window=$1 caption=$2 pace=${3:-at-once}
  [ "$pace" != person ] || sleep 1
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  click_control "$window" "$caption"
  if [ "$pace" = person ]; then
    sleep 0.5
  else
    wait_until 10 _e2e_caption_changed_from "$caption" || true
  fi
}
# next_toggle WINDOW NARROW WIDE: "WIDTH CAPTION", the client width the
# toggle gives next (toggle_width, of lib/window_states.sh) and the caption
# it shows for it.
next_toggle() {
  local width
  width=$(toggle_width "$1" "$2" "$3")
  if [ "$width" -eq "$3" ]; then echo "$width >>"; else echo "$width <<"; fi
}
# The toggle's caption as AT-SPI reads it has changed from CAPTION.
_e2e_caption_changed_from() {
  "$(system_python pyatspi)" "$E2E_HERE/control_places.py" | cut -f1 |
    grep -qx "$([ "$1" = ">>" ] && echo "<<" || echo ">>")"
}

# painted WINDOW: the window has drawn its controls (the count's panel shows
# more than its background and frame).
painted() {
  local rect
  rect=$(control_rect "$COUNT" "$1") || return 1
  [ "$(_e2e_colours "$1" $rect | sort -u | wc -l)" -gt 2 ]
}

# picture_pixel WINDOW X Y, picture_count WINDOW X Y W H COLOUR: as
# screen_pixel and count_colour, at places in the picture.
picture_pixel() {
  local x y
  read -r x y _ < <(control_rect "$PICTURE" "$1")
  screen_pixel "$1" $((x + $2)) $((y + $3))
}
picture_count() {
  local x y
  read -r x y _ < <(control_rect "$PICTURE" "$1")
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
  snapshot "$1" $(control_rect "$COUNT" "$1") "$before"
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
  snapshot "$1" $(control_rect "$COUNT" "$1") "$E2E_WORK/count-after.png"
  ! cmp -s "$2" "$E2E_WORK/count-after.png"
}

# icon_is_the_programs WINDOW WORK [SIZE ...]: the window's icon
# (_NET_WM_ICON) at 32 x 32 is the program's picture, pixel for pixel, and
# has the sizes given, no other; WORK is a folder for the comparison's files.
icon_is_the_programs() {
  "$(system_python Xlib)" "$E2E_HERE/window_icon.py" "$1" "${@:3}" >"$2/icon-window.txt" || return 1
  convert "$E2E_HERE/../../res/MAINICON.xpm" -depth 8 txt:- |
    sed -n 's/^\([0-9]*,[0-9]*\): ([^)]*) *\(#[0-9A-F]\{6\}\).*/\1 \2/p' >"$2/icon-picture.txt"
  [ "$(wc -l <"$2/icon-picture.txt")" -eq 1024 ] && cmp -s "$2/icon-window.txt" "$2/icon-picture.txt"
}

# box_copies ENTRY: presses Ctrl+C in the error box that has the keyboard
# and waits until the clipboard holds its message, which quotes ENTRY. The
# box answers once the program has taken what came before the keys (a
# close request among them).
box_copies() {
  need xclip
  echo -n | xclip -selection clipboard -i
  xdotool key ctrl+c
  wait_until 20 _box_copied "$1" || e2e_fail "the box never copied its message"
}
_box_copied() { xclip -o -selection clipboard 2>/dev/null | grep -qF "'$1'"; }

# box_stays_open PID AFTER BOX-FOUND: a check that, after a close request
# (AFTER says which), the program (PID) still runs with its error box open,
# as BOX-FOUND (a command) finds it; the request ends the program only once
# the box is dismissed.
box_stays_open() {
  kill -0 "$1" 2>/dev/null || e2e_fail "the program ended with its box open"
  "$3" || e2e_fail "the box went without being dismissed"
  echo "the box stays open after $2"
}
