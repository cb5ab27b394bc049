#!/usr/bin/env bash
# The Windows installer under Wine, in a private session and a prefix of the
# test's own:
#   bash tests/windows/msi_test.sh PACKAGE.msi PACKAGE.zip
# msiexec /i /qn installs Pellamo in Program Files\Pellamo, with a Start-menu
# shortcut and one entry in Apps & Features (name, version, publisher, icon);
# the installed program opens, draws (a red disc, white digits) and closes
# with status 0; installing the same version again, and then a higher one
# (made from the zip's folder), leaves one Pellamo; msiexec /x /qn leaves
# nothing of it.
set -euo pipefail
msi=$(realpath "$1")
zip=$(realpath "$2")
source "$(dirname "$0")/../e2e/desktop.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
need unzip wixl msibuild
enter_private_session "$@"
work=$E2E_WORK
on_failure 'cat "$work/msiexec.log" "$work/app.log" 2>/dev/null | tail -n 40'
start_wine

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
# The entries of Apps & Features named Pellamo, one "key|version|publisher|icon" a line.
uninstall_entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ {if (name == "Pellamo") print key "|" version "|" publisher "|" icon; key=$0; name=""; version=""; publisher=""; icon=""}
         $1 == "DisplayName" {name=$3} $1 == "DisplayVersion" {version=$3}
         $1 == "Publisher" {$1=""; $2=""; publisher=substr($0, 3)} $1 == "DisplayIcon" {$1=""; $2=""; icon=substr($0, 3)}
         END {if (name == "Pellamo") print key "|" version "|" publisher "|" icon}'
}
version=$(bash "$root/tools/project-info.sh" version)
vendor=$(bash "$root/tools/project-info.sh" vendor)

# Windows 7 is refused, and nothing is installed.
wine winecfg -v win7 && wineserver -w
! msiexec /i "$msi" || e2e_fail "installed on Windows 7"
[ ! -e "$program_files" ] && [ -z "$(uninstall_entries)" ] || e2e_fail "Windows 7 got files or an entry"
echo "Windows 7: refused, nothing installed"
wine winecfg -v win10 && wineserver -w

msiexec /i "$msi" || e2e_fail "msiexec /i failed"
[ -f "$program_files/pellamo.exe" ] || e2e_fail "no pellamo.exe in Program Files\\Pellamo"
[ -f "$program_files/platforms/qwindows.dll" ] || e2e_fail "no platform plugin installed"
[ -f "$program_files/translations/qtbase_ja.qm" ] || e2e_fail "no translations installed"
[ -n "$(shortcut)" ] || e2e_fail "no Start-menu shortcut"
entries=$(uninstall_entries)
[ "$(grep -c . <<<"$entries")" -eq 1 ] || e2e_fail "not one Apps & Features entry: $entries"
IFS='|' read -r key shown_version publisher icon <<<"$entries"
[ "$shown_version" = "$version" ] || e2e_fail "the entry's version is $shown_version, not $version"
[ "$publisher" = "$vendor" ] || e2e_fail "the entry's publisher is '$publisher', not '$vendor'"
[[ $icon == *'\pellamo.exe,0' ]] || e2e_fail "the entry's icon is '$icon', not pellamo.exe's"
echo "installed: Program Files\\Pellamo, the Start-menu shortcut, one entry ($shown_version, $publisher)"

# The installed program: opens, draws, closes cleanly.
(cd "$program_files" && exec wine pellamo.exe) >"$work/app.log" 2>&1 &
app=$!
started "$app"
window=$(find_window 120) || e2e_fail "the installed program opened no window"
wait_until 30 painted "$window" || e2e_fail "the window never painted"
play_a_draw "$window" key
close_window "$window"
expect_clean_exit "$app" 60
echo "the installed program drew a number and closed with status 0"

# The same version again, then a higher one: still one Pellamo.
msiexec /i "$msi" || true
[ "$(uninstall_entries | grep -c .)" -eq 1 ] || e2e_fail "two entries after installing again: $(uninstall_entries)"
unzip -q "$zip" -d "$work/unpacked"
higher="${version%.*}.$((${version##*.} + 1))"
SOURCE_DATE_EPOCH=$(date +%s) bash "$root/tools/windows/make-msi.sh" "$work/unpacked" "$higher" "$work/higher.msi" >/dev/null
msiexec /i "$work/higher.msi" || e2e_fail "msiexec /i of version $higher failed"
entries=$(uninstall_entries)
[ "$(grep -c . <<<"$entries")" -eq 1 ] || e2e_fail "not one entry after the upgrade: $entries"
IFS='|' read -r key shown_version _ <<<"$entries"
[ "$shown_version" = "$higher" ] || e2e_fail "after the upgrade the entry says $shown_version, not $higher"
[ -f "$program_files/pellamo.exe" ] || e2e_fail "the upgrade left no pellamo.exe"
echo "installed again, then $higher over it: one entry, at $higher"

# Uninstalling leaves nothing behind.
product=$(basename "${key//\\//}")
msiexec /x "$product" || e2e_fail "msiexec /x failed"
[ ! -e "$program_files" ] || e2e_fail "Program Files\\Pellamo is still there: $(ls -R "$program_files" | head)"
[ -z "$(shortcut)" ] || e2e_fail "the shortcut is still there"
[ -z "$(uninstall_entries)" ] || e2e_fail "the entry is still there"
! wine reg query 'HKLM\Software\Pellamo' >/dev/null 2>&1 || e2e_fail "HKLM\Software\Pellamo is still there"
echo "uninstalled: no files, no shortcut, no entry"
e2e_pass
