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
# Unoptimised: it compiles in half the time, and the tests spend their time in the GL driver and
# waiting for the game, not in our code.
build_tree build-asan -DVORTBALL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

# The three runs go side by side, each on its own private X server (real input must not cross
# between games, nor reach a desktop): much of their time is spent waiting for the game's
# countdown and frames, which overlaps well on two cores.
LOGS="$(mktemp -d /tmp/vortball-test.XXXXXX)"
XVFB_PIDS=()
cleanup() {
    for pid in "${XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$LOGS"
}
trap cleanup EXIT

# own_display: starts a private X server and prints its DISPLAY value. Started one after
# another, so each finds the number the last one took.
own_display() {
    unset DISPLAY
    start_xvfb_if_needed
    XVFB_PIDS+=("$VORTBALL_XVFB_PID")
    OWN_DISPLAY="$DISPLAY"
}

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

tests() {
    ctest --test-dir "$VORTBALL_ROOT/build" --output-on-failure
}
sanitizer_tests() {
    local status=0
    # Leaks are checked where no GL driver runs: Mesa and the X libraries keep their
    # allocations until the process ends.
    ASAN_OPTIONS="detect_leaks=1" ctest --test-dir "$VORTBALL_ROOT/build-asan" --output-on-failure -L unit || status=1
    ASAN_OPTIONS="detect_leaks=0" ctest --test-dir "$VORTBALL_ROOT/build-asan" --output-on-failure -LE unit || status=1
    return $status
}
soak() {
    "$VORTBALL_ROOT/scripts/soak.sh" --minutes 2
}

phase "tests, tests with sanitizers and a soak, side by side"
own_display
DISPLAY="$OWN_DISPLAY" tests >"$LOGS/tests.log" 2>&1 &
tests_pid=$!
own_display
DISPLAY="$OWN_DISPLAY" sanitizer_tests >"$LOGS/sanitizer_tests.log" 2>&1 &
sanitizer_pid=$!
soak >"$LOGS/soak.log" 2>&1 &
soak_pid=$!

status=0
for run in "tests:$tests_pid" "sanitizer_tests:$sanitizer_pid" "soak:$soak_pid"; do
    name="${run%%:*}"
    if wait "${run##*:}"; then result=passed; else result=FAILED; status=1; fi
    echo "== $name: $result =="
    cat "$LOGS/$name.log"
done
# The game the play test played in the optimised build, with real input, replays to the same
# score and end state in both builds: the steps reach the same bits at -O2 and at -O0.
phase "the played game's replay, checked by both builds"
replay="$VORTBALL_ROOT/build/replays/played-game.vbreplay"
if [ -f "$replay" ]; then
    optimised="$("$VORTBALL_ROOT/build/vortball" --replay "$replay" --check 2>&1)" || status=1
    sanitized="$(ASAN_OPTIONS="detect_leaks=1" "$VORTBALL_ROOT/build-asan/vortball" --replay "$replay" --check 2>&1)" || status=1
    echo "optimised: $optimised"
    echo "sanitizer: $sanitized"
    if [ "$optimised" != "$sanitized" ] || [[ "$optimised" != "replay: score "* ]]; then
        echo "== replay check: FAILED ==" && status=1
    else
        echo "== replay check: passed =="
    fi
else
    echo "== replay check: FAILED (the play test saved no replay) ==" && status=1
fi
phase "done, status $status"
exit $status
