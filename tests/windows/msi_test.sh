#!/usr/bin/env bash
# The Windows installer under Wine, in a private session and a prefix of the
# test's own:
#   bash tests/windows/msi_test.sh PACKAGE.msi PACKAGE.zip NATIVE-PROGRAM
# msiexec /i /qn installs Pellamo in Program Files\Pellamo, with a Start-menu
# shortcut and one entry in Apps & Features (name, version, publisher, icon,
# install location, after a fresh install and after a major upgrade);
# the installed program opens, draws (a red disc, white digits) and closes
# with status 0; installing the same version again, and then a higher one
# (made from the zip's folder), leaves one Pellamo; the lower one is then
# refused and leaves the higher whole; msiexec /x /qn leaves nothing of it.
# Where the window's controls stand is learnt from the native program.
set -euo pipefail
msi=$(realpath "$1")
zip=$(realpath "$2")
native=$(realpath "$3")
source "$(dirname "$0")/../e2e/desktop.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
need unzip wixl msibuild
enter_private_session "$@"
work=$E2E_WORK
on_failure 'cat "$work/msiexec.log" "$work/app.log" 2>/dev/null | tail -n 40'
start_wine
learn_controls_of "$native"

program_files="$WINEPREFIX/drive_c/Program Files/Pellamo"
# Windows puts an installation's shortcuts for every user in ProgramData;
# Wine in the user's own Start menu.
shortcut() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Pellamo.lnk' | head -n1; }
msiexec() {
  local status=0
  wine msiexec "$@" /qn >"$work/msiexec.log" 2>&1 || status=$?
  wineserver -w
  return $status
}
# The entries of Apps & Features named Pellamo, one
# "key|version|publisher|icon|location" a line.
uninstall_entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk 'function entry() { if (name == "Pellamo") print key "|" version "|" publisher "|" icon "|" location }
         /^HKEY/ {entry(); key=$0; name=""; version=""; publisher=""; icon=""; location=""}
         $1 == "DisplayName" {name=$3} $1 == "DisplayVersion" {version=$3}
         $1 == "Publisher" {$1=""; $2=""; publisher=substr($0, 3)} $1 == "DisplayIcon" {$1=""; $2=""; icon=substr($0, 3)}
         $1 == "InstallLocation" {$1=""; $2=""; location=substr($0, 3)}
         END {entry()}'
}
version=$(bash "$root/tools/project-info.sh" version)
vendor=$(bash "$root/tools/project-info.sh" vendor)

# installed_as VERSION: Pellamo is in Program Files with its platform plugin
# and translations, its Start-menu shortcut and one entry in Apps & Features
# of that version, the vendor as publisher, the program's icon and its folder
# as the install location.
installed_as() {
  local entries key shown_version publisher icon location
  [ -f "$program_files/pellamo.exe" ] || e2e_fail "no pellamo.exe in Program Files\\Pellamo"
  [ -f "$program_files/platforms/qwindows.dll" ] || e2e_fail "no platform plugin installed"
  [ -f "$program_files/translations/qtbase_ja.qm" ] || e2e_fail "no translations installed"
  [ -n "$(shortcut)" ] || e2e_fail "no Start-menu shortcut"
  entries=$(uninstall_entries)
  [ "$(grep -c . <<<"$entries")" -eq 1 ] || e2e_fail "not one Apps & Features entry: $entries"
  IFS='|' read -r key shown_version publisher icon location <<<"$entries"
  [ "$shown_version" = "$1" ] || e2e_fail "the entry's version is $shown_version, not $1"
  [ "$publisher" = "$vendor" ] || e2e_fail "the entry's publisher is '$publisher', not '$vendor'"
  [[ $icon == *'\pellamo.exe,0' ]] || e2e_fail "the entry's icon is '$icon', not pellamo.exe's"
  [ "$location" = 'C:\Program Files\Pellamo\' ] ||
    e2e_fail "the entry's install location is '$location', not C:\\Program Files\\Pellamo\\"
  echo "Program Files\\Pellamo, the Start-menu shortcut, one entry ($shown_version, $publisher, $location)"
}
# succeeded STATUS / refused STATUS: what msiexec ended with.
succeeded() { echo "msiexec: status $1"; [ "$1" -eq 0 ]; }
refused() { echo "msiexec: status $1"; [ "$1" -ne 0 ]; }
nothing_installed() {
  [ ! -e "$program_files" ] || e2e_fail "Program Files\\Pellamo is there: $(ls -R "$program_files" | head)"
  [ -z "$(shortcut)" ] || e2e_fail "the shortcut is there"
  [ -z "$(uninstall_entries)" ] || e2e_fail "an entry is there: $(uninstall_entries)"
  ! wine reg query 'HKLM\Software\Pellamo' >/dev/null 2>&1 || e2e_fail "HKLM\Software\Pellamo is there"
  echo "no files, no shortcut, no entry"
}

wine winecfg -v win7 && wineserver -w
status=0
msiexec /i "$msi" || status=$?
check "Windows 7 is refused" refused "$status"
check "Windows 7 gets nothing installed" nothing_installed
wine winecfg -v win10 && wineserver -w

status=0
msiexec /i "$msi" || status=$?
check "msiexec /i installs on Windows 10" succeeded "$status"
check "installed: files, shortcut and entry of version $version" installed_as "$version"

# The installed program: opens, draws, closes cleanly.
(cd "$program_files" && exec wine pellamo.exe) >"$work/app.log" 2>&1 &
app=$!
started "$app"
window=$(find_window 120) || e2e_fail "the installed program opened no window"
wait_until 30 painted "$window" || e2e_fail "the window never painted"
check "the installed program draws a number" play_a_draw "$window" key
close_window "$window"
check_clean_exit "$app" 60

msiexec /i "$msi" || true
check "installing the same version again leaves one Pellamo" installed_as "$version"
unzip -q "$zip" -d "$work/unpacked"
higher="${version%.*}.$((${version##*.} + 1))"
SOURCE_DATE_EPOCH=$(date +%s) bash "$root/tools/windows/make-msi.sh" "$work/unpacked" "$higher" "$work/higher.msi" >/dev/null
status=0
msiexec /i "$work/higher.msi" || status=$?
check "msiexec /i of version $higher over $version succeeds" succeeded "$status"
check "after the upgrade one Pellamo, at $higher" installed_as "$higher"
# A downgrade is refused, and the newer version stays whole.
status=0
msiexec /i "$msi" || status=$?
check "installing $version over $higher is refused" refused "$status"
check "after the refused downgrade one Pellamo, still at $higher" installed_as "$higher"

# Uninstalling leaves nothing behind.
IFS='|' read -r key _ <<<"$(uninstall_entries)"
status=0
msiexec /x "$(basename "${key//\\//}")" || status=$?
check "msiexec /x uninstalls" succeeded "$status"
check "uninstalled: nothing of Pellamo left" nothing_installed
e2e_done
