#!/usr/bin/env bash
# Proves the end-to-end suite under load: runs `ctest -L e2e` (less the
# repeated GNOME close, label repeat) RUNS times in a row in a build folder,
# with two busy CPU loops beside it the whole time, then prints each check
# that failed, by test and name, with how often.
#   bash tools/e2e-under-load.sh [RUNS] [BUILD-FOLDER]    (5, build)
# Exits with status 1 where any check failed. Each run's whole output stays
# in BUILD-FOLDER/e2e-under-load/run-N.log.
set -euo pipefail
runs=${1:-5}
build=${2:-build}
cd "$(dirname "$0")/.."
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [RUNS] [BUILD-FOLDER]" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "no tests in $build: build it first" >&2; exit 2; }
# As the test suite runs them, in whichever build.
source tools/sanitizer-options.sh
logs="$build/e2e-under-load"
rm -rf "$logs"
mkdir -p "$logs"

# The busy loops, ended by their ids however this script ends.
busy=()
trap 'kill "${busy[@]}" 2>/dev/null || true' EXIT
for _ in 1 2; do
  bash -c 'while :; do :; done' &
  busy+=($!)
done

for run in $(seq "$runs"); do
  start=$SECONDS
  status=passed
  ctest --test-dir "$build" -L e2e -LE repeat --output-on-failure -j2 >"$logs/run-$run.log" 2>&1 ||
    status=failed
  echo "run $run of $runs: $status in $((SECONDS - start)) s ($(grep -E 'tests passed' "$logs/run-$run.log" || echo 'no count'))"
done

# A failed test's output follows its status line: its "not ok" lines name
# the checks that failed. A test that failed with none (a time-out, a crash)
# is named alone.
awk '
  function close_test() {
    if (failed && !named) count[test ": (no check named: " why ")"]++
    failed = 0
  }
  FNR == 1 { close_test() }
  match($0, /Test +#[0-9]+: [^ ]+/) {
    close_test()
    test = substr($0, RSTART, RLENGTH); sub(/Test +#[0-9]+: /, "", test)
    failed = ($0 ~ /\*\*\*/); named = 0
    why = $0; sub(/^.*\*\*\*/, "", why); sub(/ .*/, "", why)
    next
  }
  failed && /^ *not ok / { sub(/^ *not ok /, ""); count[test ": " $0]++; named++ }
  END {
    close_test()
    for (c in count) printf "%4d  %s\n", count[c], c
  }' "$logs"/run-*.log | sort -k2 >"$logs/failures.txt"

if [ -s "$logs/failures.txt" ]; then
  echo "checks that failed (times, test: check), of $runs runs:"
  cat "$logs/failures.txt"
  exit 1
fi
echo "no check failed in $runs runs"
