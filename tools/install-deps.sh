#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need,
# with --tests also those every test needs, with --bench also those the
# footprint benchmark needs; skips those already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6test6 qt6-qpa-plugins libgl-dev libxkbcommon-dev libxcb1-dev
  libgtest-dev libbenchmark-dev
  fonts-ipafont-gothic qt6-translations-l10n
  dpkg-dev file
)
if [ "${1:-}" = --bench ]; then
  packages+=(xvfb xdotool x11-utils)
fi
if [ "${1:-}" = --tests ]; then
  packages+=(
    clang libclang-rt-14-dev
    xvfb xdotool x11-utils imagemagick python3 python3-xlib
    dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    openbox xfwm4 metacity fluxbox icewm wmctrl orca speech-dispatcher speech-dispatcher-espeak-ng libao4
    desktop-file-utils lintian appstream groff-base groff
    wine wine64 xclip unzip
    weston qt6-wayland
  )
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
