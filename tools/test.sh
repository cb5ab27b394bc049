#!/usr/bin/env bash
# Builds and runs every test: the unit and window tests in a normal build,
# and every test, the end-to-end ones too, under AddressSanitizer and
# UndefinedBehaviorSanitizer, while the Debian package, the fuzzer and the
# Windows program and tests are built beside at the lowest priority; then
# checks the Debian package and tries the Windows zip and installer under
# Wine while StrToInt is fuzzed for a bounded time (on one core), the
# Windows program is built again (the two must be the same bytes) and the
# unit and window tests built for Windows run under a Wine of their own.
# The window tests run headless; the end-to-end tests open the real program
# under Xvfb.
# FUZZ_SECONDS sets the fuzzing time (default 45). Each stage says its name
# when it starts and how long it took when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."

# end_tree PID: ends a process and everything it started, by their ids; it
# is held still meanwhile, so that it starts nothing more (a build its next
# compiler).
end_tree() {
  local child
  kill -STOP "$1" 2>/dev/null || return 0
  for child in $(ps -o pid= --ppid "$1"); do end_tree "$child"; done
  kill "$1" 2>/dev/null || true
  kill -CONT "$1" 2>/dev/null || true
}
current=""
trap 'status=$?; for pid in "${beside_pid[@]}"; do end_tree "$pid"; done
  [ "$status" -eq 0 ] || echo "=== $current: FAILED (exit status $status)"' EXIT
stage() {
  local name=$1 start=$SECONDS
  shift
  current=$name
  echo "=== $name"
  "$@"
  echo "=== $name: done in $((SECONDS - start)) s"
}

# build_suite FOLDER CMAKE-OPTIONS...: configures and builds in FOLDER.
build_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j2
}
# test_suite FOLDER CTEST-OPTIONS: runs its tests with the options (a word
# list). Every test has its own time limit; this one catches any without.
test_suite() {
  # shellcheck disable=SC2086
  ctest --test-dir "$1" --output-on-failure -j2 --timeout 900 $2
}
# run_suite FOLDER CTEST-OPTIONS CMAKE-OPTIONS...: both.
run_suite() {
  local dir=$1 tests=$2
  shift 2
  build_suite "$dir" "$@"
  test_suite "$dir" "$tests"
}

# beside NAME COMMAND...: starts COMMAND in the background, for a stage to
# run meanwhile, its output kept; await NAME waits for it, shows that output
# and takes its status.
declare -A beside_pid=() beside_log=()
beside() {
  local name=$1
  shift
  beside_log[$name]=$(mktemp)
  "$@" >"${beside_log[$name]}" 2>&1 &
  beside_pid[$name]=$!
}
await() {
  local name=$1 status=0
  wait "${beside_pid[$name]}" || status=$?
  unset "beside_pid[$name]"
  cat "${beside_log[$name]}"
  rm -f "${beside_log[$name]}"
  return "$status"
}

# Run for a fixed time on one core, once built.
fuzz() { ctest --test-dir build-fuzz --output-on-failure --timeout 900; }

# The builds the later stages need, made at the lowest priority beside the
# sanitizer build's tests, which mostly wait on X servers, window managers
# and screen readers and leave the cores idle: the Debian package, the
# fuzzer, the Windows program (what it printed kept in windows.out) and the
# tests built for Windows. A stage that needs them awaits them first.
windows_out=$(mktemp)
builds() {
  renice -n 19 -p "$BASHPID" >/dev/null
  bash tools/package.sh
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPELLAMO_FUZZ=ON \
    -DPELLAMO_TESTS=OFF -DPELLAMO_BENCH=OFF -DPELLAMO_FUZZ_SECONDS="${FUZZ_SECONDS:-45}" >/dev/null
  cmake --build build-fuzz -j2 --target strtoint_fuzz
  bash tools/build-windows.sh | tee "$windows_out"
  bash tests/windows/unit_tests.sh "$(windows_made qt)" "$(dirname "$(windows_made zip)")/tests" \
    --build-only
}
# windows_made KEY: what the Windows build printed as "KEY: PATH".
windows_made() { sed -n "s/^$1: //p" "$windows_out"; }

# The Windows stages share what the first build made.
windows_zip="" windows_msi="" windows_qt="" windows_build=""
builds_done() {
  await builds
  windows_zip=$(windows_made zip)
  windows_msi=$(windows_made msi)
  windows_qt=$(windows_made qt)
  windows_build=$(dirname "$windows_zip")
  rm -f "$windows_out"
}

# The same commit built again in another folder (reusing the cross-built Qt)
# gives the same bytes. The second build runs at the lowest priority beside
# the package's check and the zip's and the installer's stages, which mostly
# wait on dpkg and Wine and leave the cores idle, and so does the fuzzer,
# which takes one core for a fixed time.
again=""
windows_again() {
  renice -n 19 -p "$BASHPID" >/dev/null
  PELLAMO_WINDOWS_BUILD="$again" QT_MINGW_PREFIX="$windows_qt" bash tools/build-windows.sh >/dev/null
}
windows_reproducible() {
  local file
  await again
  for file in cmake/pellamo.exe "$(basename "$windows_zip")" "$(basename "$windows_msi")"; do
    if ! cmp -s "$windows_build/$file" "$again/$file"; then
      echo "FAIL: two builds differ in $file"
      sha256sum "$windows_build/$file" "$again/$file"
      return 1
    fi
    echo "reproducible: $(sha256sum "$windows_build/$file" | cut -d' ' -f1)  $file"
  done
  rm -rf "$again"
}

windows_resources() {
  "$(bash tools/python-with.sh pefile)" tests/windows/check_exe.py \
    "$windows_build/cmake/pellamo.exe" "$(bash tools/project-info.sh version)"
}

# All at once, before any job runs beside a stage: two installs at a time
# would contend for Debian's package database.
packages() {
  bash tools/install-deps.sh --tests
  bash tools/install-deps.sh --windows
}
stage "packages" packages
# The end-to-end scripts run once, on the sanitizer build, where they catch
# more: a leak or undefined behaviour in the real program ends it with a
# failure status.
stage "normal build and tests" run_suite build "-LE e2e" -DCMAKE_BUILD_TYPE=RelWithDebInfo
source tools/sanitizer-options.sh
stage "sanitizer build" build_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DPELLAMO_SANITIZE=ON -DPELLAMO_BENCH=OFF
beside builds builds
# The repeated GNOME close is run apart (ctest -L repeat), to prove it.
stage "sanitizer tests (beside the other builds, at low priority)" test_suite build-sanitize \
  "-LE repeat"
stage "the other builds: package, fuzzer, Windows program and tests" builds_done
beside fuzz fuzz
again=$(mktemp -d)
beside again windows_again
# The unit and window tests, built with the same compilers and Qt, on
# Windows' own platform plugin, in a Wine of their own beside the zip's and
# the installer's: each Wine runs one Windows program at a time, and mostly
# waits on it with one core.
beside windows_tests bash tests/windows/unit_tests.sh "$windows_qt" "$windows_build/tests"
stage "Debian package (the fuzzer, the second Windows build and the Windows tests beside)" \
  bash tests/package/check_package.sh
stage "Windows program's resources" windows_resources
# The native program of the normal build tells where the window's controls
# stand.
stage "Windows zip under Wine (the fuzzer, the second build and the Windows tests beside)" \
  bash tests/windows/wine_test.sh "$windows_zip" build/pellamo
stage "Windows installer under Wine (the fuzzer, the second build and the Windows tests beside)" \
  bash tests/windows/msi_test.sh "$windows_msi" "$windows_zip" build/pellamo
stage "fuzzing StrToInt" await fuzz
stage "Windows build again, the same bytes" windows_reproducible
stage "Windows tests under Wine" await windows_tests
