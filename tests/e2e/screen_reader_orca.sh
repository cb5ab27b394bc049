#!/usr/bin/env bash
# Plays a short game with the real screen reader Orca listening, under Xvfb
# with openbox, in a private session, and checks what Orca says: the window on
# opening, the drawn number, the list's current number on entering it, an
# edit box's caption and its value whole (a NUL in it as its picture), an
# error's details reached with Tab and read line by line to the end, the
# title, the status bar, and the end of a game. Speech goes to
# speech-dispatcher, whose sound goes nowhere. Orca runs once per user: the
# test waits its turn behind another suite's (a clone's beside this one),
# through a lock of the user's, and an Orca of the user's own is left alone,
# the test skipped while one runs.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
need orca speech-dispatcher openbox pgrep flock
enter_private_session "$@"
take_user_lock orca 300
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  skip "an Orca of this user is running, and Orca runs once per user"
fi
unset QT_QPA_PLATFORM NO_AT_BRIDGE
work=$E2E_WORK
# speech-dispatcher is started by Orca and records its process in the
# private runtime folder; it is ended if that process is still it.
end_speech_dispatcher() {
  local pid
  pid=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null) || return 0
  [ "$(ps -o comm= -p "$pid" 2>/dev/null)" = speech-dispatch ] && kill "$pid"
}
at_exit end_speech_dispatcher
log="$work/orca.log"
on_failure 'echo "--- what Orca said:"; grep -a "SPEECH OUTPUT" "$log"; echo "--- the program:"; cat "$work/app.log"'

# speech-dispatcher sends its sound to libao's null driver (without one it
# waits for a sound server); Orca keeps its settings in the private home.
echo "default_driver=null" >"$HOME/.libao"
cp -r /etc/speech-dispatcher "$XDG_CONFIG_HOME/speech-dispatcher"
sed -i 's/^#* *AudioOutputMethod .*/AudioOutputMethod "libao"/' \
  "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
grep -q '^AudioOutputMethod "libao"' "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" ||
  echo 'AudioOutputMethod "libao"' >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"

start_xvfb 1024x768x24
# What Orca has said since the given line of its log.
spoken_since() { tail -n +"$(($1 + 1))" "$log" | grep -a "SPEECH OUTPUT" || true; }
lines() { wc -l <"$log"; }
said() { spoken_since "$1" | grep -aq -- "$2"; }
expect_said() {
  local mark=$1 pattern=$2 what=$3
  wait_until 30 said "$mark" "$pattern" || e2e_fail "Orca did not say $what"
  echo "$what: $(spoken_since "$mark" | grep -a -- "$pattern" | head -n1 | sed "s/.*SPEECH OUTPUT: //")"
}

start_window_manager openbox "$work/wm.log"

touch "$log"
ORCA_TEST_DEBUG_FILE="$log" PYTHONPATH="$here/orca${PYTHONPATH:+:$PYTHONPATH}" \
  orca -u "$work/orca-settings" --debug-file "$log" >"$work/orca.out" 2>&1 &
started $!
ready() { grep -aq "SPEECH OUTPUT" "$log"; }
wait_until 60 ready || e2e_fail "Orca never spoke: $(tail -n 20 "$work/orca.out")"

mark=$(lines)
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/app.log" 2>&1 &
app=$!
started "$app"
window=$(find_window 30) || e2e_fail "no window appeared"
check "Orca speaks: on opening" expect_said "$mark" "Start/Stop" "on opening"

mark=$(lines)
draw_mark=$mark
xdotool key space
xdotool key space
drawn_number() { spoken_since "$mark" | grep -aoE "SPEECH OUTPUT: 'notification ([1-9]|1[0-9]|2[0-4])\.'" | head -n1; }
says_the_number() {
  wait_until 30 drawn_number || e2e_fail "Orca did not say the drawn number"
  echo "one draw: $(drawn_number | sed 's/SPEECH OUTPUT: //')"
}
check "Orca speaks: the drawn number" says_the_number

# Entering the list names the number the focus stands on: the one drawn.
number=$(drawn_number | grep -oE '[0-9]+' | head -n1)
mark=$(lines)
xdotool key Tab
check "Orca speaks: entering the list, its current number" \
  expect_said "$mark" "SPEECH OUTPUT: '$number[ .']" "entering the list"

mark=$(lines)
xdotool key Tab Tab Tab
check "Orca speaks: Tab to the first edit box" expect_said "$mark" "使用する数字" "Tab to the first edit box"
check "Orca speaks: the edit box's value whole" expect_said "$mark" "'24 selected\\.'" "the value 24"

# What an edit holds is read whole (with Qt's own reading of an edit box,
# Orca says "2 selected"), a control character in it as the error box shows
# it.
paste_text() {
  printf "$1" | xclip -selection clipboard -i
  xdotool key ctrl+a ctrl+v
}
# Out of the edit box to Reset and, once Orca has followed, back in: it reads
# the edit box anew.
leave_edit() {
  local from
  from=$(lines)
  xdotool key shift+Tab
  wait_until 10 said "$from" "Reset push button" || e2e_fail "Orca did not follow the focus to Reset"
}
paste_text '2147483647'
leave_edit
mark=$(lines)
xdotool key Tab
check "Orca speaks: a long value whole" expect_said "$mark" "'2147483647 selected\\.'" "the value 2147483647"
paste_text '12\000ab'
leave_edit
mark=$(lines)
xdotool key Tab
check "Orca speaks: a NUL in an edit box as its picture" expect_said "$mark" "'12␀ab selected\\.'" "a NUL in the value"

# An error too long for the box's line: its whole text is reached with Tab
# once the details are shown, and read line by line to its last word.
paste_text "$(printf '9%.0s' $(seq 450))END"
mark=$(lines)
xdotool key Tab Tab space
check "Orca speaks: the error box" expect_said "$mark" "は整数ではありません" "the error box"
mark=$(lines)
xdotool key Tab space
wait_until 10 said "$mark" "Hide Details" || true
mark=$(lines)
xdotool key Tab
check "Orca speaks: the details, reached with Tab" expect_said "$mark" "9\{40\}" "the details"
# Down moves the details' caret a line at a time, and Orca reads each line.
read_to_the_end() {
  local press from spoken
  from=$(lines)
  for press in $(seq 40); do
    spoken=$(spoken_since "$from" | wc -l)
    xdotool key Down
    more() { [ "$(spoken_since "$from" | wc -l)" -gt "$spoken" ]; }
    wait_until 10 more || e2e_fail "Down $press: Orca said nothing"
    if said "$from" "END"; then
      echo "the last word after $press presses: $(spoken_since "$from" | tail -n1 | sed "s/.*SPEECH OUTPUT: //")"
      return 0
    fi
  done
  e2e_fail "Orca never said the last word, END"
}
check "Orca speaks: the details line by line to their last word" read_to_the_end
xdotool key Escape
wait_until 10 error_box_closed "$window" || e2e_fail "the error box did not close"
xdotool key shift+Tab shift+Tab  # from Accept back to the first edit box

mark=$(lines)
xdotool keydown Insert key KP_Enter keyup Insert
check "Orca speaks: read title" expect_said "$mark" "Pellamo" "read title"

# A double press; on a busy machine the two presses may come too far apart
# to count as one, so try again a few times.
for _ in 1 2 3; do
  mark=$(lines)
  xdotool keydown Insert key --delay 80 KP_Enter KP_Enter keyup Insert
  wait_until 10 said "$mark" "'statusbar\\.'" && break
done
check "Orca speaks: read status bar" expect_said "$mark" "ビンゴ抽選" "read status bar"
with_count() {
  said "$mark" "'statusbar\\.'" && said "$mark" "'1\\.'" ||
    e2e_fail "the status bar was not read with its count"
}
check "Orca speaks: the status bar with its count" with_count

# Once per draw, and nothing of the shuffle.
spoken_once() {
  local times
  times=$(spoken_since "$1" | grep -ac -- "$2" || true)
  echo "spoken $times times"
  [ "$times" -eq 1 ]
}
check "Orca speaks the number once, and nothing of the shuffle" spoken_once "$draw_mark" notification

# The end of a game: with 1 as the highest number, the next draw uses the
# numbers up; the focus moves to Reset, the number is spoken, and then that
# nothing is left to draw.
mark=$(lines)
xdotool key ctrl+a type 1
xdotool key Tab Tab space
xdotool key shift+Tab shift+Tab shift+Tab  # from Accept back to Reset
check "Orca speaks: on Reset" expect_said "$mark" "Reset push button" "on Reset"
mark=$(lines)
xdotool key space shift+Tab shift+Tab shift+Tab
check "Orca speaks: back on Start/Stop" expect_said "$mark" "Start/Stop" "back on Start/Stop"
mark=$(lines)
xdotool key space space
check "Orca speaks: the last draw and the end of the game" expect_said "$mark" "notification 1。抽選できる数字はもうありません" "the last draw and the end of the game"
check "Orca speaks: the focus at the end of the game" expect_said "$mark" "Reset push button" "the focus at the end of the game"
check "Orca speaks the end of the game once" spoken_once "$mark" "抽選できる数字はもうありません"

# The width toggle is a disclosure button: Orca says its state with its
# caption, and the new state as it is pressed, each way (Qt alone has it say
# nothing of the press).
mark=$(lines)
xdotool key shift+Tab  # from Reset
check "Orca speaks: on the toggle, collapsed" \
  expect_said "$mark" "'>> collapsed push button" "on the toggle"
mark=$(lines)
xdotool key space
check "Orca speaks: pressing >>, expanded" expect_said "$mark" "SPEECH OUTPUT: 'expanded'" "pressing >>"
mark=$(lines)
xdotool key Tab shift+Tab  # to Reset and back: the toggle read anew
check "Orca speaks: on the toggle, its new caption expanded" \
  expect_said "$mark" "'<< expanded push button" "back on the toggle"
mark=$(lines)
xdotool key space
check "Orca speaks: pressing <<, collapsed" expect_said "$mark" "SPEECH OUTPUT: 'collapsed'" "pressing <<"

echo "--- everything Orca said:"
grep -a "SPEECH OUTPUT" "$log" | sed "s/.*SPEECH OUTPUT: //; s/{.*//"
e2e_done
