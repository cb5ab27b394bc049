# shellcheck shell=bash
# The steps the Windows program's build and its tests' build share. Source it:
#   source tools/windows/cross-build.sh
# It sets nothing but the functions below, each with its usage line.

cross_build_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# usable_windows_qt PREFIX
# True when PREFIX is a Qt for Windows with Qt Test: the program and its tests
# are built with one Qt.
usable_windows_qt() {
  [ -n "$1" ] && [ -f "$1/lib/cmake/Qt6/qt.toolchain.cmake" ] &&
    [ -f "$1/lib/cmake/Qt6Test/Qt6TestConfig.cmake" ]
}

# windows_qt_in FOLDER
# Prints the Qt for Windows unpacked in FOLDER, or nothing.
windows_qt_in() {
  find "$1" -maxdepth 1 -type d -name 'qt*-mingw64' | sort | head -n1
}

# windows_qt FOLDER
# Prints the prefix of a Qt for Windows with Qt Test, unpacked in FOLDER:
# QT_MINGW_PREFIX if set (it must be usable), else one already in FOLDER, else
# one unpacked from QT_MINGW_TARBALL or ../shared/toolchains/, else one made
# anew from Debian's source by tools/windows/build-qt-mingw.sh.
windows_qt() {
  local folder=$1 qt tarball
  if [ -n "${QT_MINGW_PREFIX:-}" ]; then
    usable_windows_qt "$QT_MINGW_PREFIX" || {
      echo "QT_MINGW_PREFIX=$QT_MINGW_PREFIX is no Qt for Windows with Qt Test" >&2
      return 1
    }
    echo "$QT_MINGW_PREFIX"
    return
  fi
  qt=$(windows_qt_in "$folder")
  if usable_windows_qt "$qt"; then
    echo "$qt"
    return
  fi
  [ -z "$qt" ] || rm -rf "$qt"
  tarball=${QT_MINGW_TARBALL:-}
  if [ -z "$tarball" ] && [ -d "$cross_build_root/../shared/toolchains" ]; then
    tarball=$(find "$cross_build_root/../shared/toolchains" -maxdepth 1 -name 'qt*-mingw64.tar.xz' |
      sort | head -n1)
  fi
  if [ -n "$tarball" ] && [ -f "$tarball" ]; then
    tar -xJf "$tarball" -C "$folder" || return 1
    qt=$(windows_qt_in "$folder")
    if usable_windows_qt "$qt"; then
      echo "$qt"
      return
    fi
    [ -z "$qt" ] || rm -rf "$qt"
  fi
  echo "No prebuilt Qt for Windows with Qt Test; making it (about 15 minutes)" >&2
  tarball=$folder/qt-mingw64.tar.xz
  bash "$cross_build_root/tools/windows/build-qt-mingw.sh" "$tarball" >&2 || return 1
  tar -xJf "$tarball" -C "$folder" || return 1
  qt=$(windows_qt_in "$folder")
  usable_windows_qt "$qt" || { echo "the Qt just made has no Qt Test" >&2; return 1; }
  echo "$qt"
}

# windows_qt_version PREFIX
# Prints the version of the Qt for Windows at PREFIX.
windows_qt_version() {
  local version
  version=$(sed -n 's/^set(PACKAGE_VERSION "\([0-9.]*\)")/\1/p' \
    "$1/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake" 2>/dev/null || true)
  [ -n "$version" ] || {
    echo "cannot read Qt's version from $1/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake" >&2
    return 1
  }
  echo "$version"
}

# configure_windows_build QT BUILD [CMAKE-OPTION...]
# Configures a Release cross build of this source tree in BUILD with the Qt
# for Windows at QT and Debian's mingw-w64 compilers.
configure_windows_build() {
  local qt=$1 build=$2 host_cmake
  shift 2
  host_cmake=$(bash "$cross_build_root/tools/windows/host-qt.sh")
  cmake -S "$cross_build_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$cross_build_root/tools/windows/toolchain-mingw64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" "$@" >/dev/null
}

# stage_windows_runtime QT FOLDER [QT-MODULE...]
# Puts beside a program in FOLDER what it needs to run: Qt's Core, Gui and
# Widgets DLLs (and those of any QT-MODULE named, such as Test), Qt's Windows
# platform plugin and style, the compiler's run-time DLLs, and Qt's own
# translations, where the program looks for them.
stage_windows_runtime() {
  local qt=$1 folder=$2 module dll found translations
  shift 2
  mkdir -p "$folder/platforms" "$folder/styles" "$folder/translations"
  for module in Core Gui Widgets "$@"; do
    cp "$qt/bin/Qt6$module.dll" "$folder/" || return 1
  done
  cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/" || return 1
  cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/" || return 1
  # The compiler's run-time DLLs, where the compiler itself finds them.
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    found=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
    [ -f "$found" ] || { echo "the compiler does not find $dll" >&2; return 1; }
    cp "$found" "$folder/" || return 1
  done
  translations=$(dirname "$(dpkg -L qt6-translations-l10n | grep '/qtbase_ja\.qm$')")
  cp "$translations"/qtbase_*.qm "$folder/translations/" || return 1
}
