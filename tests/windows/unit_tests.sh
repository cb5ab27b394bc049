#!/usr/bin/env bash
# Cross-builds the unit and window tests for 64-bit Windows with the Qt the
# Windows program ships, and runs them under Wine with Qt's Windows platform
# plugin, on Xvfb with openbox, in a private session:
#   bash tests/windows/unit_tests.sh QT-PREFIX BUILD-FOLDER [--build-only]
# With --build-only it builds them and stops; run again, it finds them built.
# The end-to-end tests (Linux desktops) and the soak tests (Linux's /proc)
# are left out; the README says which single tests skip themselves here.
set -euo pipefail
qt=$(realpath "$1")
build=$(realpath -m "$2")
build_only=${3:-}
[ -z "$build_only" ] || [ "$build_only" = --build-only ] ||
  { echo "usage: $0 QT-PREFIX BUILD-FOLDER [--build-only]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/e2e/desktop.sh"
need cmake ninja x86_64-w64-mingw32-g++-posix
[ -f /usr/src/googletest/CMakeLists.txt ] || e2e_fail "no GoogleTest source (Debian's googletest) in /usr/src/googletest"
[ -n "$build_only" ] || enter_private_session "$@"

source "$root/tools/windows/cross-build.sh"
configure_windows_build "$qt" "$build" -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
  -DPELLAMO_GTEST_SOURCE=/usr/src/googletest -DPELLAMO_BENCH=OFF
cmake --build "$build" -j2
# Beside the test programs, as beside the shipped one, and Qt Test.
stage_windows_runtime "$qt" "$build" Test
[ -z "$build_only" ] || exit 0

start_wine
# One at a time: two Windows programs at once in one Wine have hung. Each
# test program runs whole, in one process (the build registers it so); its
# output names each case that failed.
ctest --test-dir "$build" --output-on-failure -LE "e2e|soak"
