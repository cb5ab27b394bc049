# shellcheck shell=bash
# The sanitizers' options for the sanitizer build's programs and tests,
# sourced by the scripts that run them (tools/test.sh,
# tools/e2e-under-load.sh). Qt and fontconfig keep caches for the life of
# the process; they are not leaks of ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
