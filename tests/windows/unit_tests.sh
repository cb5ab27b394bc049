#!/usr/bin/env bash
# Cross-builds the unit and window tests for 64-bit Windows with the Qt the
# Windows program ships, and runs them under Wine with Qt's Windows platform
# plugin, on Xvfb with openbox, in a private session:
#   bash tests/windows/unit_tests.sh QT-PREFIX BUILD-FOLDER
# The end-to-end tests (Linux desktops) and the soak tests (Linux's /proc)
# are left out; the README says which single tests skip themselves here.
set -euo pipefail
qt=$(realpath "$1")
build=$(realpath -m "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/e2e/desktop.sh"
need cmake ninja x86_64-w64-mingw32-g++-posix
[ -f /usr/src/googletest/CMakeLists.txt ] || e2e_fail "no GoogleTest source (Debian's googletest) in /usr/src/googletest"
enter_private_session "$@"

host_cmake=$(dirname "$(dirname "$(find /usr/lib -path '*/cmake/Qt6/Qt6Config.cmake' | head -n1)")")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/tools/windows/toolchain-mingw64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DPELLAMO_GTEST_SOURCE=/usr/src/googletest \
  -DPELLAMO_BENCH=OFF >/dev/null
cmake --build "$build" -j2
# Qt's own words, where the program looks for them beside itself.
mkdir -p "$build/translations"
cp "$(dirname "$(dpkg -L qt6-translations-l10n | grep '/qtbase_ja\.qm$')")"/qtbase_*.qm \
  "$build/translations/"

# Beside the test programs, as beside the shipped one: the Qt and compiler
# DLLs, Qt's Windows platform plugin and style.
mkdir -p "$build/platforms" "$build/styles"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$qt/bin/Qt6Test.dll" "$build/"
cp "$qt/plugins/platforms/qwindows.dll" "$build/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$build/styles/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$build/"
done

start_wine
# One at a time: two at once under Wine have hung. A test that still hangs
# runs once more.
ctest --test-dir "$build" --output-on-failure -LE 'e2e|soak' --repeat after-timeout:2
