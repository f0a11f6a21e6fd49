#!/usr/bin/env bash
# Builds Vortball Academy (also with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

# Each phase prints the seconds since the start, to see where a slow run spends its time.
phase() { echo "== $1 (at ${SECONDS} s) =="; }

install_packages
phase "build"
build_tree build
phase "sanitizer build"
build_tree build-asan -DVORTBALL_SANITIZE=ON

trap stop_xvfb EXIT
start_xvfb_if_needed

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
phase "tests"
ctest --test-dir "$VORTBALL_ROOT/build" --output-on-failure || status=1
phase "tests with sanitizers"
# Leaks are checked where no GL driver runs: Mesa and the X libraries keep their
# allocations until the process ends.
ASAN_OPTIONS="detect_leaks=1" ctest --test-dir "$VORTBALL_ROOT/build-asan" --output-on-failure -L unit || status=1
ASAN_OPTIONS="detect_leaks=0" ctest --test-dir "$VORTBALL_ROOT/build-asan" --output-on-failure -LE unit || status=1
phase "soak"
"$VORTBALL_ROOT/scripts/soak.sh" --minutes 2 || status=1
phase "done, status $status"
exit $status
