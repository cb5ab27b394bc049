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
source tools/windows/cross-build.sh
qt=$(windows_qt "$build")
qt_version=$(windows_qt_version "$qt")

# A clean build each time: nothing made before (by another date or path)
# reaches the program.
rm -rf "$build/cmake"
configure_windows_build "$qt" "$build/cmake" -DPELLAMO_TESTS=OFF -DPELLAMO_BENCH=OFF
cmake --build "$build/cmake" -j2 --target pellamo

name=pellamo-$version-windows-x64
stage=$build/stage/Pellamo
rm -rf "$build/stage"
mkdir -p "$stage/qt-build"
cp "$build/cmake/pellamo.exe" "$stage/"
stage_windows_runtime "$qt" "$stage"
# Nothing a program does not need at run time: no symbol tables.
find "$stage" -name '*.exe' -o -name '*.dll' | sort | xargs x86_64-w64-mingw32-strip --strip-all
# How Qt was built, for anyone who wants to build it again and relink.
cp tools/windows/build-qt-mingw.sh tools/windows/toolchain-mingw64.cmake "$stage/qt-build/"

# The notice's versions, each from where it is set: Qt's from Qt itself, its
# Debian source from the script that builds it, the rest from Debian's
# packages (GCC names its version 12-posix; Debian's package holds the full one).
qt_source=$(sed -n 's/^debian_source=//p' tools/windows/build-qt-mingw.sh)
[ -n "$qt_source" ] || { echo "build-qt-mingw.sh names no Debian source version" >&2; exit 1; }
gcc_package=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
{
  sed -e "s|@VERSION@|$version|g" -e "s|@QT_VERSION@|$qt_version|g" \
    -e "s|@QT_DEBIAN_SOURCE@|$qt_source|g" \
    -e "s|@QT_ORIG_TARBALL@|qt6-base_${qt_source%-*}.orig.tar.xz|g" \
    -e "s|@GCC_VERSION@|${gcc_package%%-*} (Debian's package $gcc_package)|g" \
    -e "s|@MINGW_VERSION@|$(dpkg-query -W -f='${Version}' mingw-w64-common)|g" \
    -e "s|@TRANSLATIONS_VERSION@|$(dpkg-query -W -f='${Version}' qt6-translations-l10n)|g" \
    packaging/windows/LICENSES.txt.in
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
