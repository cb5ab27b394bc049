#!/usr/bin/env bash
# Builds the Debian package and checks it: Debian's checker finds nothing to
# warn of, its AppStream metadata, manual page and desktop entry validate, it
# declares the Qt libraries and the Japanese face, and - where installing is
# allowed (CI, or PELLAMO_INSTALL_CHECK=1) - it installs with apt-get and the
# program opens from its desktop entry and closes cleanly.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e/desktop.sh
work=$E2E_WORK
deb=$(bash tools/package.sh | tail -n1)
dpkg-deb -x "$deb" "$work/root"
version=$(dpkg-deb -f "$deb" Version)

lintian_finds_nothing() {
  lintian --display-info "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log"
  ! grep -q '^[EW]:' "$work/lintian.log" || e2e_fail "lintian warns"
}
check "lintian finds nothing to warn of" lintian_finds_nothing

metadata_at_version() {
  local metainfo
  metainfo=$(ls "$work"/root/usr/share/metainfo/*.metainfo.xml)
  appstreamcli validate --no-net "$metainfo" || e2e_fail "AppStream metadata"
  grep -q "<release version=\"$version\"" "$metainfo" || e2e_fail "metainfo release is not $version"
  zcat "$work/root/usr/share/doc/pellamo/changelog.gz" | head -n1 | grep -q "^pellamo ($version)" ||
    e2e_fail "changelog is not at $version"
}
check "AppStream metadata validates, it and the changelog at $version" metadata_at_version

documents() {
  zcat "$work/root/usr/share/man/man6/pellamo.6.gz" >"$work/pellamo.6"
  groff -ww -man -z "$work/pellamo.6" 2>"$work/groff.log" && [ ! -s "$work/groff.log" ] ||
    e2e_fail "manual page: $(cat "$work/groff.log")"
  head -n1 "$work/root/usr/share/doc/pellamo/copyright" | grep -q '^Format: ' || e2e_fail "copyright"
}
check "the manual page and the copyright file are well formed" documents

on_the_desktop() {
  local size
  [ -x "$work/root/usr/games/pellamo" ] || e2e_fail "the program is not in /usr/games"
  desktop-file-validate "$work/root/usr/share/applications/pellamo.desktop" || e2e_fail "desktop entry"
  for size in $(bash tools/project-info.sh icon-sizes); do
    file "$work/root/usr/share/icons/hicolor/${size}x$size/apps/pellamo.png" | grep -q "$size x $size" ||
      e2e_fail "no $size x $size icon"
  done
}
check "program in /usr/games, a valid desktop entry, icons of 16 to 256 pixels" on_the_desktop

dependencies() {
  local depends package
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-ipafont-gothic; do
    grep -q "$package" <<<"$depends" || e2e_fail "Depends lacks $package"
  done
}
check "it depends on Qt and the Japanese face" dependencies

if [ "${CI:-}" != true ] && [ "${PELLAMO_INSTALL_CHECK:-}" != 1 ]; then
  e2e_done
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "./$deb" >/dev/null
at_exit '$sudo apt-get remove -y -q pellamo >/dev/null 2>&1'
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/pellamo.desktop | sed 's/ %[a-zA-Z]//g')
start_xvfb
# A desktop session's PATH holds /usr/games; root's does not.
(cd / && exec env -u QT_QPA_PLATFORM PATH="$PATH:/usr/games" $exec_line >"$work/app.log" 2>&1) &
app=$!
started "$app"
window=$(find_window 15) || e2e_fail "no window from '$exec_line': $(cat "$work/app.log")"
close_window "$window"
check_clean_exit "$app" 20
e2e_done
