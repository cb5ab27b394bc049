#!/usr/bin/env bash
# Builds the Debian package and checks it: Debian's checker finds nothing to
# warn of, its AppStream metadata, manual page and desktop entry validate, it
# declares the Qt libraries and the Japanese face, and - where installing is
# allowed (CI, or PELLAMO_INSTALL_CHECK=1) - it installs with apt-get and the
# program opens from its desktop entry and closes cleanly.
set -euo pipefail
cd "$(dirname "$0")/../.."
here=tests/e2e
deb=$(bash tools/package.sh | tail -n1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
fail() { echo "FAIL: $*"; echo "$passed passed, 1 failed"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
lintian --display-info "$deb" 2>&1 | grep -v 'running with root privileges' | tee "$work/lintian.log"
! grep -q '^[EW]:' "$work/lintian.log" || fail "lintian"
metainfo=$(ls "$work"/root/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" || fail "AppStream metadata"
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"
zcat "$work/root/usr/share/doc/pellamo/changelog.gz" | head -n1 | grep -q "^pellamo ($version)" ||
  fail "changelog is not at $version"
zcat "$work/root/usr/share/man/man6/pellamo.6.gz" >"$work/pellamo.6"
groff -ww -man -z "$work/pellamo.6" 2>"$work/groff.log" && [ ! -s "$work/groff.log" ] ||
  fail "manual page: $(cat "$work/groff.log")"
head -n1 "$work/root/usr/share/doc/pellamo/copyright" | grep -q '^Format: ' || fail "copyright"
[ -x "$work/root/usr/games/pellamo" ] || fail "the program is not in /usr/games"
desktop-file-validate "$work/root/usr/share/applications/pellamo.desktop" || fail "desktop entry"
for size in 32 256; do
  file "$work/root/usr/share/icons/hicolor/${size}x$size/apps/pellamo.png" | grep -q "$size x $size" ||
    fail "no $size x $size icon"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-ipafont-gothic; do
  grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
passed=$((passed + 1))
echo "package contents and dependencies: ok"

if [ "${CI:-}" != true ] && [ "${PELLAMO_INSTALL_CHECK:-}" != 1 ]; then
  echo "$passed passed, 0 failed"
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "./$deb" >/dev/null
trap '$sudo apt-get remove -y -q pellamo >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/pellamo.desktop | sed 's/ %[a-zA-Z]//g')

source "$here/desktop.sh"
trap 'stop_xvfb; $sudo apt-get remove -y -q pellamo >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
start_xvfb
# A desktop session's PATH holds /usr/games; root's does not.
(cd / && env -u QT_QPA_PLATFORM PATH="$PATH:/usr/games" $exec_line >"$work/app.log" 2>&1) &
app=$!
window=$(find_window 15) || fail "no window from '$exec_line': $(cat "$work/app.log")"
close_window "$window"
status=0
wait $app || status=$?
[ $status -eq 0 ] || fail "exit status $status"
passed=$((passed + 1))
echo "installed with apt-get, opened from its desktop entry, closed cleanly"
echo "$passed passed, 0 failed"
