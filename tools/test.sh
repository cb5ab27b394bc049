#!/usr/bin/env bash
# Builds and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes StrToInt for a
# bounded time, checks the Debian package, and cross-builds the Windows
# program and tries it under Wine. The window tests run headless; the
# end-to-end tests open the real program under Xvfb. FUZZ_SECONDS sets the
# fuzzing time (default 45).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --tests

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j2
  ctest --test-dir "$dir" --output-on-failure -j2
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Qt and fontconfig keep caches for the life of the process; they are not
# leaks of ours.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPELLAMO_SANITIZE=ON -DPELLAMO_BENCH=OFF

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPELLAMO_FUZZ=ON \
  -DPELLAMO_TESTS=OFF -DPELLAMO_BENCH=OFF -DPELLAMO_FUZZ_SECONDS="${FUZZ_SECONDS:-45}" >/dev/null
cmake --build build-fuzz -j2 --target strtoint_fuzz
ctest --test-dir build-fuzz --output-on-failure

bash tests/package/check_package.sh

zip=$(bash tools/build-windows.sh | tail -n1 | awk '{print $2}')
bash tests/windows/wine_test.sh "$zip"
