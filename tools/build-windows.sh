#!/usr/bin/env bash
# Cross-builds the Windows program on this Debian machine and packs it as
# build-windows/pellamo-VERSION-windows-x64.zip: pellamo.exe with the Qt and
# compiler run-time DLLs, the Windows platform plugin, and the licences of
# what it ships. Qt for Windows comes prebuilt from ../shared/toolchains/
# (QT_MINGW_TARBALL names another); ../shared/toolchains/build-qt-mingw.sh
# makes it anew from Debian's source where it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n imagemagick zip xz-utils)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

toolchains=$(cd "$root/../shared/toolchains" && pwd)
tarball=${QT_MINGW_TARBALL:-$toolchains/qt6.4.2-mingw64.tar.xz}
build=$root/build-windows
qt=$build/qt6.4.2-mingw64
mkdir -p "$build"
if [ ! -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
  if [ ! -f "$tarball" ]; then
    echo "No prebuilt Qt for Windows at $tarball; making it (about 13 minutes)"
    tarball=$build/qt6.4.2-mingw64.tar.xz
    bash "$toolchains/build-qt-mingw.sh" "$tarball"
  fi
  tar -xJf "$tarball" -C "$build"
fi

cmake -S . -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchains/toolchain-mingw64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DPELLAMO_TESTS=OFF -DPELLAMO_BENCH=OFF >/dev/null
cmake --build "$build/cmake" -j2 --target pellamo

version=$(sed -n 's/^project(Pellamo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=pellamo-$version-windows-x64
stage=$build/stage/Pellamo
rm -rf "$build/stage"
mkdir -p "$stage/platforms" "$stage/styles"
runtime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
cp "$build/cmake/pellamo.exe" "$stage/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$runtime/libstdc++-6.dll" "$runtime/libgcc_s_seh-1.dll" \
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
# Qt's own words in the user's language: the program loads them from here.
mkdir -p "$stage/translations"
translations=$(dirname "$(dpkg -L qt6-translations-l10n | grep '/qtbase_ja\.qm$')")
cp "$translations"/qtbase_*.qm "$stage/translations/"

{
  cat <<TEXT
Pellamo $version for 64-bit Windows
===================================

Unpack this folder anywhere and run pellamo.exe; nothing needs installing.

What this folder holds, and under which licences:

- pellamo.exe: Pellamo, under the MIT licence (below).
- Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll,
  styles/qwindowsvistastyle.dll: Qt 6.4.2, under the GNU Lesser General Public
  License version 3 (below, with the GNU General Public License version 3 it
  builds on). They are unmodified builds of Debian's source package qt6-base,
  version 6.4.2+dfsg-10, available from Debian's archive (source package
  qt6-base) and from the Qt Project. You may replace these DLLs with your own
  build of Qt 6.4 for 64-bit Windows (MinGW).
- libstdc++-6.dll, libgcc_s_seh-1.dll: the GCC 12 run-time libraries, under
  the GNU General Public License version 3 with the GCC Runtime Library
  Exception version 3.1 (below).
- libwinpthread-1.dll: the MinGW-w64 threads library, under the MIT licence
  (its notice below).
- translations/qtbase_*.qm: Qt's translations of its own words, from Debian's
  package qt6-translations-l10n (source package qt6-translations, version
  $(dpkg-query -W -f='${Version}' qt6-translations-l10n)), under the same
  licences as Qt.

TEXT
  printf '\n==== Pellamo: MIT licence ====\n\n'
  cat LICENSE
  printf '\n==== GCC Runtime Library Exception, version 3.1 ====\n\n'
  sed -n '/^GCC RUNTIME LIBRARY EXCEPTION/,/requirements of the license of GCC/p' \
    /usr/share/doc/gcc-mingw-w64-base/copyright
  printf '\n==== MinGW-w64 (winpthreads among it): copyright notices ====\n\n'
  cat /usr/share/doc/mingw-w64-common/copyright
  printf '\n==== GNU Lesser General Public License, version 3 ====\n\n'
  cat /usr/share/common-licenses/LGPL-3
  printf '\n==== GNU General Public License, version 3 ====\n\n'
  cat /usr/share/common-licenses/GPL-3
} | sed 's/$/\r/' >"$stage/LICENSES.txt"

rm -f "$build/$name.zip"
(cd "$build/stage" && zip -q -r -9 "$build/$name.zip" Pellamo)
ls -l "$build/$name.zip" | awk '{print $5, $NF}'
