#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need;
# with --tests also those every test needs, with --bench those the benchmarks
# need, with --windows those the Windows cross-build needs. Skips
# what is already there; installs through sudo when not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev libqt6test6 qt6-qpa-plugins libgl-dev libxkbcommon-dev libxcb1-dev
  libxcb-randr0-dev
  libwayland-dev
  libdbus-1-dev
  libgtest-dev libbenchmark-dev
  fonts-ipafont-gothic qt6-translations-l10n
  dpkg-dev file
)
case "${1:-}" in
  --tests)
    packages+=(
      clang xtrace
      xvfb xdotool x11-utils x11-xserver-utils imagemagick python3 python3-xlib procps
      dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
      openbox xfwm4 metacity fluxbox icewm wmctrl
      orca speech-dispatcher speech-dispatcher-espeak-ng libao4
      fonts-noto-core
      desktop-file-utils lintian appstream groff-base groff
      wine wine64 xclip unzip python3-pefile
      weston qt6-wayland qt6-gtk-platformtheme gnome-shell kwin-wayland breeze xwayland
    )
    ;;
  --bench) packages+=(xvfb xdotool x11-utils imagemagick python3-xlib openbox dbus) ;;
  --windows)
    packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools
      imagemagick zip xz-utils wixl msitools python3-olefile python3-pefile googletest)
    ;;
  "") ;;
  *) echo "usage: $0 [--tests | --bench | --windows]" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=""
install() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  [ -n "$updated" ] || { $sudo apt-get update -q; updated=1; }
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
install "${packages[@]}"
# The fuzzer's run-time comes with the clang that Debian ships.
if [ "${1:-}" = --tests ]; then
  install "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
fi
