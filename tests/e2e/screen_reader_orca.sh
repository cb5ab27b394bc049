#!/usr/bin/env bash
# Plays a short game with the real screen reader Orca listening, under Xvfb
# with openbox, and checks what Orca says: the window on opening, the drawn
# number, an edit box's caption, the title, the status bar, and the end of a
# game. Speech goes to speech-dispatcher, whose sound goes nowhere.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb 1024x768x24
unset QT_QPA_PLATFORM NO_AT_BRIDGE

# A private home: speech-dispatcher sends its sound to libao's null driver
# (without one it waits for a sound server), Orca keeps its settings there.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo "default_driver=null" >"$HOME/.libao"
cp -r /etc/speech-dispatcher "$XDG_CONFIG_HOME/speech-dispatcher"
sed -i 's/^#* *AudioOutputMethod .*/AudioOutputMethod "libao"/' \
  "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
grep -q '^AudioOutputMethod "libao"' "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" ||
  echo 'AudioOutputMethod "libao"' >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"

dbus-run-session -- bash "$here/screen_reader_orca_session.sh" "$program" "$work"
