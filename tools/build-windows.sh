#!/usr/bin/env bash
# Cross-builds the Windows program on this Debian machine and packs it twice:
# build-windows/pellamo-VERSION-windows-x64.zip (a folder to unpack and run)
# and build-windows/pellamo-VERSION-windows-x64.msi (an installer). Both hold
# pellamo.exe with the Qt and compiler run-time DLLs, the Windows platform
# plugin and style, Qt's translations, and the licences and notices of all of
# it. Two builds of one commit give the same bytes: every time stamp comes
# from the release date in CMakeLists.txt.
#
# Qt for Windows comes prebuilt from ../shared/toolchains/ (QT_MINGW_TARBALL
# names another tarball; QT_MINGW_PREFIX an unpacked prefix to reuse);
# tools/windows/build-qt-mingw.sh makes it anew from Debian's source where it
# is missing or lacks Qt Test (which Pellamo's tests need). PELLAMO_WINDOWS_BUILD
# names the build folder (default build-windows). The last lines printed are
# "zip: PATH", "msi: PATH" and "qt: PATH" (the Qt it used).
set -Eeuo pipefail
# A step that fails says where, since the caller keeps only standard output.
trap 'echo "build-windows.sh: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
root=$PWD
bash tools/install-deps.sh --windows

version=$(bash tools/project-info.sh version)
release_date=$(bash tools/project-info.sh date)
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(date -u -d "$release_date 12:00" +%s)
export TZ=UTC LC_ALL=C.UTF-8
umask 022

build=$(realpath -m "${PELLAMO_WINDOWS_BUILD:-$root/build-windows}")
mkdir -p "$build"
qt=${QT_MINGW_PREFIX:-}
if [ -z "$qt" ]; then
  qt=$(find "$build" -maxdepth 1 -type d -name 'qt*-mingw64' | sort | head -n1)
fi
# The program and its tests are built with one Qt, so it must have Qt Test.
usable_qt() {
  [ -n "$1" ] && [ -f "$1/lib/cmake/Qt6/qt.toolchain.cmake" ] &&
    [ -f "$1/lib/cmake/Qt6Test/Qt6TestConfig.cmake" ]
}
if ! usable_qt "$qt"; then
  [ -z "${QT_MINGW_PREFIX:-}" ] || { echo "QT_MINGW_PREFIX=$qt is no Qt for Windows with Qt Test" >&2; exit 1; }
  [ -z "$qt" ] || rm -rf "$qt"
  tarball=${QT_MINGW_TARBALL:-}
  # Without the shared toolchains folder, find fails; that only means no tarball.
  if [ -z "$tarball" ] && [ -d "$root/../shared/toolchains" ]; then
    tarball=$(find "$root/../shared/toolchains" -maxdepth 1 -name 'qt*-mingw64.tar.xz' | sort | head -n1)
  fi
  if [ -n "$tarball" ] && [ -f "$tarball" ]; then
    tar -xJf "$tarball" -C "$build"
    qt=$(find "$build" -maxdepth 1 -type d -name 'qt*-mingw64' | sort | head -n1)
  fi
  if ! usable_qt "$qt"; then
    echo "No prebuilt Qt for Windows with Qt Test; making it (about 15 minutes)"
    [ -z "$qt" ] || rm -rf "$qt"
    tarball=$build/qt-mingw64.tar.xz
    bash tools/windows/build-qt-mingw.sh "$tarball"
    tar -xJf "$tarball" -C "$build"
    qt=$(find "$build" -maxdepth 1 -type d -name 'qt*-mingw64' | sort | head -n1)
  fi
fi
qt_version=$(sed -n 's/^set(PACKAGE_VERSION "\([0-9.]*\)")/\1/p' "$qt/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake" 2>/dev/null || true)
if [ -z "$qt_version" ]; then
  echo "cannot read Qt's version from $qt/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake" >&2
  exit 1
fi

# A clean build each time: nothing made before (by another date or path)
# reaches the program.
rm -rf "$build/cmake"
cmake -S . -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/tools/windows/toolchain-mingw64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$(dirname "$(dirname "$(find /usr/lib -path '*/cmake/Qt6/Qt6Config.cmake' | head -n1)")")" \
  -DPELLAMO_TESTS=OFF -DPELLAMO_BENCH=OFF >/dev/null
cmake --build "$build/cmake" -j2 --target pellamo

name=pellamo-$version-windows-x64
stage=$build/stage/Pellamo
rm -rf "$build/stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/qt-build"
cp "$build/cmake/pellamo.exe" "$stage/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# The compiler's run-time DLLs, where the compiler itself finds them.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
  [ -f "$found" ] || { echo "the compiler does not find $dll" >&2; exit 1; }
  cp "$found" "$stage/"
done
# Nothing a program does not need at run time: no symbol tables.
find "$stage" -name '*.exe' -o -name '*.dll' | sort | xargs x86_64-w64-mingw32-strip --strip-all
# Qt's own words in the user's language: the program loads them from here.
translations=$(dirname "$(dpkg -L qt6-translations-l10n | grep '/qtbase_ja\.qm$')")
cp "$translations"/qtbase_*.qm "$stage/translations/"
# How Qt was built, for anyone who wants to build it again and relink.
cp tools/windows/build-qt-mingw.sh tools/windows/toolchain-mingw64.cmake "$stage/qt-build/"

# GCC names its version 12-posix; Debian's package holds the full one.
gcc_package=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
gcc_version="${gcc_package%%-*} (Debian's package $gcc_package)"
mingw_version=$(dpkg-query -W -f='${Version}' mingw-w64-common)
translations_version=$(dpkg-query -W -f='${Version}' qt6-translations-l10n)
{
  cat <<TEXT
Pellamo $version for 64-bit Windows
===================================

Pellamo needs 64-bit Windows 10 (version 1703 or later) or Windows 11.
Install it with pellamo-$version-windows-x64.msi, or unpack the zip anywhere
and run Pellamo\\pellamo.exe.

What this folder holds, and under which licences:

- pellamo.exe: Pellamo $version, under the MIT licence (below).
- Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll,
  styles/qwindowsvistastyle.dll: Qt $qt_version (qtbase), under the GNU Lesser
  General Public License version 3 (below, with the GNU General Public
  License version 3 it builds on). They are built from the upstream source
  qtbase-everywhere-src-$qt_version as Debian ships it in its source package
  qt6-base 6.4.2+dfsg-10 (the file qt6-base_6.4.2+dfsg.orig.tar.xz, which
  Debian's archive and its mirrors keep); Debian's own patches are not
  applied. They were cross-compiled with Debian 12's mingw-w64 GCC
  $gcc_version (posix threads) as shared libraries, Release, with these
  options: the shipped qt-build/build-qt-mingw.sh (also tools/windows/ in
  Pellamo's source) is the script that fetches that source and builds it,
  with every option it passes to Qt's CMake; in short OpenGL, Vulkan,
  DirectWrite, Direct2D, FreeType, libjpeg, tablet events, SQL, network,
  D-Bus, print support, XML and concurrent are off (Qt Test is built for
  Pellamo's own tests, and not shipped), and zlib, PCRE2,
  HarfBuzz, libpng and double-conversion are Qt's bundled copies. To use your
  own build of Qt $qt_version, build it so and put its DLLs in place of
  these; pellamo.exe links to them dynamically.
- translations/qtbase_*.qm: Qt's translations of its own words, from Debian's
  package qt6-translations-l10n $translations_version, under the same licences
  as Qt.
- libstdc++-6.dll, libgcc_s_seh-1.dll: the GCC $gcc_version run-time libraries,
  under the GNU General Public License version 3 with the GCC Runtime Library
  Exception version 3.1 (below). libstdc++-6.dll also holds, for reading and
  writing numbers (std::from_chars, std::to_chars), two libraries of others:
  fast_float (Copyright (c) 2021 The fast_float authors) and Ryu (Copyright
  2018 Ulf Adams), each under a choice of licences, used here under the
  Apache License 2.0 (below).
- libwinpthread-1.dll: the MinGW-w64 threads library (Debian's mingw-w64
  $mingw_version), under the MIT licence (its notice below, with the other
  MinGW-w64 notices).
- Third-party code that Qt bundles and that is compiled into the Qt DLLs
  above: each component, with what it is used for and its licence, at the
  end of this file.

TEXT
  printf '\n==== Pellamo: MIT licence ====\n\n'
  cat LICENSE
  printf '\n==== GCC Runtime Library Exception, version 3.1 ====\n\n'
  sed -n '/^GCC RUNTIME LIBRARY EXCEPTION/,/requirements of the license of GCC/p' \
    /usr/share/doc/gcc-mingw-w64-base/copyright
  printf '\n==== fast_float and Ryu, in libstdc++-6.dll: Apache License 2.0 ====\n\n'
  cat /usr/share/common-licenses/Apache-2.0
  printf '\n==== MinGW-w64 (winpthreads among it): copyright notices ====\n\n'
  cat /usr/share/doc/mingw-w64-common/copyright
  printf '\n==== GNU Lesser General Public License, version 3 ====\n\n'
  cat /usr/share/common-licenses/LGPL-3
  printf '\n==== GNU General Public License, version 3 ====\n\n'
  cat /usr/share/common-licenses/GPL-3
  printf '\n==== Third-party code compiled into the Qt DLLs ====\n\n'
  cat packaging/windows/qt-third-party-notices.txt
} | sed 's/$/\r/' >"$stage/LICENSES.txt"

# Every file with the release's time and plain permissions, listed in a
# fixed order, with no owners or other extra fields: the same zip each time.
find "$build/stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
find "$build/stage" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
rm -f "$build/$name.zip"
(cd "$build/stage" && find Pellamo -type f | sort | zip -q -X -D -9 "$build/$name.zip" -@)

# The installer, from the same folder.
bash tools/windows/make-msi.sh "$build/stage" "$version" "$build/$name.msi" >/dev/null

echo "zip: $build/$name.zip"
echo "msi: $build/$name.msi"
echo "qt: $qt"
