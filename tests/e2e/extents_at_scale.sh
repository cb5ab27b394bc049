#!/usr/bin/env bash
# Where a screen reader or a magnifier is told each control stands, at
# QT_SCALE_FACTOR=2 on a 700 x 600 screen under openbox: where it stands on
# the screen, in the screen's pixels (Qt's twice over), for the window, the
# picture, the buttons, the labels, the edits and their characters, the
# status bar and its panels, the list and a drawn number's item in it, and
# the error box and its parts; and what stands at a point of the screen is
# found there.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
need_python pyatspi
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the program said:"; cat "$work/app.log"; echo "--- AT-SPI said:"; cat "$work/extents"'
start_xvfb 700x600x24
start_window_manager openbox "$work/wm.log"
start_program "$work/app.log" "$program" QT_SCALE_FACTOR=2
window=$WINDOW

# extents: what AT-SPI says of every object, into $work/extents.
extents() { "$(system_python pyatspi)" "$E2E_HERE/control_extents.py" >"$work/extents"; }
# extent ROLE NAME [FIELD]: "X Y WIDTH HEIGHT" of the first object with that
# role and name; with FIELD 4, what its window finds at its middle; with 5,
# its first character's box.
extent() {
  awk -F'\t' -v role="$1" -v name="$2" -v field="${3:-3}" \
    '$1 == role && $2 == name { print $field; exit }' "$work/extents"
}
# inside X Y W H LEFT TOP WIDTH HEIGHT: the first rectangle lies in the second.
inside() { [ "$1" -ge "$5" ] && [ "$2" -ge "$6" ] && [ $(($1 + $3)) -le $(($5 + $7)) ] && [ $(($2 + $4)) -le $(($6 + $8)) ]; }
# stands_at ROLE NAME X Y WIDTH HEIGHT: the object stands at that place of
# the client area, given in the layout's pixels, on the screen at scale 2;
# its window finds it at its middle, and its text's first character inside it.
stands_at() {
  local left top said found character
  read -r left top < <(window_origin "$window")
  said=$(extent "$1" "$2")
  local want="$((left + 2 * $3)) $((top + 2 * $4)) $((2 * $5)) $((2 * $6))"
  echo "$1 '$2': AT-SPI says $said, the screen has it at $want"
  [ "$said" = "$want" ] || return 1
  found=$(extent "$1" "$2" 4)
  echo "  found at its middle: $found"
  # (The status bar's middle is its credit line's panel.)
  [ "$1" = "status bar" ] || [ "$found" = "$1 $2" ] || return 1
  [ "$1" != list ] || return 0  # (its fifth field is its first cell's place)
  character=$(extent "$1" "$2" 5)
  [ -z "$character" ] || { echo "  its first character: $character"; inside $character $said; }
}

extents
window_is_where_it_is() {
  local left top width height
  read -r left top < <(window_origin "$window")
  read -r width height < <(client_size "$window")
  echo "frame: AT-SPI says $(extent frame Pellamo), the screen has $left $top $width $height"
  [ "$(extent frame Pellamo)" = "$left $top $width $height" ]
}
check "the window's extents are its client area on the screen" window_is_where_it_is
# The layout's places; the status bar runs across the narrow client area,
# half the screen's pixels wide.
read -r client_width _ < <(client_size "$window")
bar=$((client_width / 2))
while IFS='|' read -r role name x y w h; do
  check "$role '$name' stands where it is drawn" stands_at "$role" "$name" "$x" "$y" "$w" "$h"
done <<EOF
image|抽選画面|0|0|200|200
push button|Start/Stop|8|208|65|25
push button|Reset|80|208|41|25
push button|>>|160|208|33|25
list|抽選済みの数字|208|0|41|201
label|使用する数字|264|8|70|12
text|使用する数字|264|24|60|20
label|表示ボール色|264|104|71|12
text|表示ボール色|264|120|60|20
push button|Accept|272|208|60|25
status bar||0|240|$bar|19
label|0|0|242|50|17
label|Pellamo — ビンゴ抽選|52|242|$((bar - 52))|17
EOF

# A drawn number's item: inside the list, a row of the list's 12 pixels,
# the same as a child of the list and as its table's first cell.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key space
item_shown() { extents && [ -n "$(awk -F'\t' '$1 == "list item"' "$work/extents")" ]; }
shuffled() { [ "$(picture_count "$window" 0 0 400 400 '#008000')" -gt 10000 ]; }
wait_until 30 shuffled || e2e_fail "no shuffle frame"
xdotool key space
item_in_list() {
  wait_until 30 item_shown || { echo "no list item"; return 1; }
  local lx ly lw lh x y w h
  read -r lx ly lw lh < <(extent list 抽選済みの数字)
  read -r x y w h < <(awk -F'\t' '$1 == "list item" { print $3; exit }' "$work/extents")
  echo "list at $lx $ly, $lw x $lh; its item at $x $y, $w x $h"
  echo "  found at its middle: $(awk -F'\t' '$1 == "list item" { print $4; exit }' "$work/extents")"
  echo "  the list's first cell, as its table gives it: $(extent list 抽選済みの数字 5)"
  [ "$(extent list 抽選済みの数字 5)" = "$x $y $w $h" ] || return 1
  [ "$h" -eq 24 ] && inside "$x" "$y" "$w" "$h" "$lx" "$ly" "$lw" "$lh" && [ "$y" -le $((ly + 4)) ] &&
    awk -F'\t' '$1 == "list item" { exit $4 != "list item " $2 }' "$work/extents"
}
check "a drawn number's list item stands in the list, a row high" item_in_list

# The error box: its frame where its window is, and each of its parts
# inside it.
# (The settings stand past the narrow window's edge, here past the
# screen's: the keys reach them, Start/Stop having the focus.)
xdotool key Tab Tab Tab Tab ctrl+a type abc
xdotool key Tab Tab space
box_opened() { box=$(error_box_of "$window"); }
wait_until 20 box_opened || e2e_fail "no error box"
box_is_where_it_is() {
  local left top width height role x y w h inside=0
  read -r left top < <(window_origin "$box")
  read -r width height < <(client_size "$box")
  wait_until 10 extents_of_box || { echo "AT-SPI shows no box"; return 1; }
  read -r role x y w h < <(awk -F'\t' '$2 == "Pellamo" && $1 != "frame" { print $1, $3; exit }' "$work/extents")
  echo "$role: AT-SPI says $x $y $w $h, the screen has $left $top $width $height"
  [ "$x $y $w $h" = "$left $top $width $height" ] || return 1
  # Its parts: the lines after it, up to the next top-level object.
  while IFS='|' read -r role name rect; do
    echo "  $role '$name': $rect"
    inside $rect "$left" "$top" "$width" "$height" || return 1
    inside=$((inside + 1))
  done < <(awk -F'\t' 'found && ($1 == "frame" || $1 == "dialog" || $1 == "alert") { exit }
    found { print $1 "|" $2 "|" $3 } $2 == "Pellamo" && $1 != "frame" { found = 1 }' \
    "$work/extents")
  [ "$inside" -ge 2 ]
}
extents_of_box() { extents && awk -F'\t' '$2 == "Pellamo" && $1 != "frame"' "$work/extents" | grep -q .; }
check "the error box and its parts stand where they are drawn" box_is_where_it_is
xdotool key Return
wait_until 20 error_box_closed "$window" || e2e_fail "the box stayed open"
close_window "$window"
check_clean_exit "$APP_PID" 20
e2e_done
