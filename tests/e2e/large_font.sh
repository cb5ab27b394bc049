#!/usr/bin/env bash
# A large desktop font: with Qt's GTK theme and GTK's font set to DejaVu
# Sans 20 in a private home, the status bar keeps its 19 pixels and the
# count and the credit line stand whole inside their panels, at a size still
# readable. On the screen, under openbox.
set -euo pipefail
program=$1
source "$(dirname "$0")/desktop.sh"
need_python pyatspi
[ -n "$(find /usr/lib -path '*/qt6/plugins/platformthemes/libqgtk3.so' -print -quit)" ] ||
  skip "no Qt GTK platform theme (qt6-gtk-platformtheme)"
enter_private_session "$@"
work=$E2E_WORK
on_failure 'echo "--- the program said:"; cat "$work"/app-*.log'
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-font-name=DejaVu Sans 20\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
start_xvfb 1024x768x24
start_window_manager openbox "$work/wm.log"

# ink_rows WINDOW X Y W H: the rows of the rectangle, counted from its top,
# that hold a pixel of text (darker than the panels' frames), one a line.
ink_rows() {
  snapshot "$@" -colorspace gray -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $4 < 96 { print $2 }' | sort -nu
}
# text_whole NAME MIN: the panel's text lies inside its frame, a row clear
# of its edges above and below, and stands at least MIN rows high.
text_whole() {
  local x y width height rows first last
  read -r x y width height < <(control_rect "$1" "$window")
  rows=$(ink_rows "$window" "$x" "$y" "$width" "$height")
  [ -n "$rows" ] || { echo "no text in $1 yet"; return 1; }
  first=$(head -n1 <<<"$rows") last=$(tail -n1 <<<"$rows")
  echo "$1: $width x $height, text from row $first to row $last"
  [ "$first" -ge 2 ] && [ "$last" -le $((height - 3)) ] && [ $((last - first + 1)) -ge "$2" ]
}

start_program "$work/app-gtk.log" "$program" QT_QPA_PLATFORMTHEME=${THEME-gtk3}
window=$WINDOW
keeps_its_height() {
  local y height client_height
  read -r _ client_height < <(client_size "$window")
  read -r _ y _ height < <(control_rect "$COUNT" "$window")
  echo "the count's panel from y $y, $height high, in a client area $client_height high"
  # The panels stand 2 pixels below the bar's top edge and run to its bottom.
  [ "$client_height" -eq 259 ] && [ $((y + height)) -eq 259 ] && [ "$height" -eq 17 ]
}
check "with a 20-point GTK font the status bar keeps its 19 pixels" keeps_its_height
whole() { wait_until 10 text_whole "$@" || { text_whole "$@"; return 1; }; }
# DejaVu Sans at 12 pixels, the largest size whose line fits the 15 rows
# inside a panel's frame: its digits stand 9 rows high, the credit line
# (with the Japanese face's taller glyphs) 12.
check "the count stands whole, at the largest size that fits, in its panel" whole "$COUNT" 9
check "the credit line stands whole, at the largest size that fits, in its panel" \
  whole "status bar panel 2" 12
close_window "$window"
check_clean_exit "$APP_PID" 20
e2e_done
