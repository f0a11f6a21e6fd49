#!/usr/bin/env bash
# Builds Vortball Academy (also with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

# Each phase prints the seconds since the start, to see where a slow run spends its time.
phase() { echo "== $1 (at ${SECONDS} s) =="; }

# Nothing from the caller's environment may change what the tests check: reference images
# rewritten instead of compared, or googletest options that leave tests out or change their runs.
unset VORTBALL_WRITE_REFERENCE VORTBALL_SKIP_LOG
while read -r name; do unset "$name"; done < <(compgen -e | grep '^GTEST_' || true)

install_packages
# A throwaway PostgreSQL cluster for the board's tests, which run on both of its stores.
PG_DIR="$(mktemp -d /tmp/vortball-pg.XXXXXX)"
VORTBALL_POSTGRES_URL="$("$VORTBALL_ROOT/scripts/postgres.sh" start "$PG_DIR")"
export VORTBALL_POSTGRES_URL VORTBALL_POSTGRES_DIR="$PG_DIR"
trap '"$VORTBALL_ROOT/scripts/postgres.sh" stop "$PG_DIR" 2>/dev/null || true; rm -rf "$PG_DIR"' EXIT
# The quick checks come first and do not stop the run: their results are summed up at the end.
phase "format and the pictures"
checks=()
if "$VORTBALL_ROOT/scripts/format.sh" --check; then checks+=("format: passed"); else checks+=("format: FAILED"); fi
# docs/frame.svg and docs/modes.svg are drawn from their .dot files; a change to one alone fails.
for picture in frame modes; do
    if dot -Tsvg "$VORTBALL_ROOT/docs/$picture.dot" | cmp -s - "$VORTBALL_ROOT/docs/$picture.svg"; then
        checks+=("$picture picture: passed")
    else
        echo "docs/$picture.svg does not match docs/$picture.dot; redraw it with: dot -Tsvg docs/$picture.dot -o docs/$picture.svg"
        checks+=("$picture picture: FAILED")
    fi
done
# The board's nginx site, as it would be installed, passes nginx -t.
if "$VORTBALL_ROOT/deploy/check_nginx.sh"; then checks+=("nginx site: passed"); else checks+=("nginx site: FAILED"); fi
phase "build"
build_preset game
# clang-tidy over the whole tree takes far longer than the rest of this run can spare (3-15 s a
# file per core, 157 files): here it checks what the branch changed since main (scripts/lint.sh
# for all).
phase "lint of the files changed since main"
if "$VORTBALL_ROOT/scripts/lint.sh" --changed; then checks+=("lint: passed"); else checks+=("lint: FAILED"); fi
phase "sanitizer build"
# Unoptimised: it compiles in half the time, and the tests spend their time in the GL driver and
# waiting for the game, not in our code.
build_preset asan

# The four runs go side by side, those with a display each on its own private X server (real
# input must not cross between games, nor reach a desktop): much of their time is spent waiting
# for the game's countdown and frames, which overlaps well on two cores.
LOGS="$(mktemp -d /tmp/vortball-test.XXXXXX)"
XVFB_PIDS=()
cleanup() {
    for pid in "${XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    "$VORTBALL_ROOT/scripts/postgres.sh" stop "$PG_DIR" 2>/dev/null || true
    rm -rf "$LOGS" "$PG_DIR"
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

# A run with no tests (a label that matches nothing, a tree built without them) is a failure.
run_ctest() {
    ctest --output-on-failure --no-tests=error "$@"
}
# Each test program lists its skipped tests in VORTBALL_SKIP_LOG (tests/support/test_main.cpp);
# under CI=true a skip fails its program unless the CI machine really has its reason.
tests() {
    local status=0
    export VORTBALL_SKIP_LOG="$LOGS/skipped-tests.txt" GTEST_SHUFFLE=1
    # Shuffled and three times over in one process: a test that passes only first, or only
    # after another, fails here.
    GTEST_REPEAT=3 run_ctest --test-dir "$VORTBALL_ROOT/build" -LE 'game|server' || status=1
    # The game and board programs start a game or a server per test and share little in their
    # own process; they pass three times over too, but that would add almost seven minutes, so
    # they run shuffled once unless VORTBALL_GAME_REPEAT asks for more.
    GTEST_REPEAT="${VORTBALL_GAME_REPEAT:-1}" run_ctest --test-dir "$VORTBALL_ROOT/build" -L 'game|server' || status=1
    return $status
}
# Leaks are checked where no GL driver runs: Mesa and the X libraries keep their allocations
# until the process ends. The unit tests (stepping whole games, unoptimised) and the tests with a
# display (waiting on the game's countdown and frames) go side by side.
sanitizer_unit_tests() {
    export VORTBALL_SKIP_LOG="$LOGS/skipped-sanitizer_unit_tests.txt"
    ASAN_OPTIONS="detect_leaks=1" run_ctest --test-dir "$VORTBALL_ROOT/build-asan" -L unit
}
sanitizer_tests() {
    export VORTBALL_SKIP_LOG="$LOGS/skipped-sanitizer_tests.txt"
    ASAN_OPTIONS="detect_leaks=0" run_ctest --test-dir "$VORTBALL_ROOT/build-asan" -LE unit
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
sanitizer_unit_tests >"$LOGS/sanitizer_unit_tests.log" 2>&1 &
sanitizer_unit_pid=$!
soak >"$LOGS/soak.log" 2>&1 &
soak_pid=$!

status=0
for check in "${checks[@]}"; do
    echo "== $check =="
    if [[ "$check" == *FAILED ]]; then status=1; fi
done
for run in "tests:$tests_pid" "sanitizer_unit_tests:$sanitizer_unit_pid" "sanitizer_tests:$sanitizer_pid" "soak:$soak_pid"; do
    name="${run%%:*}"
    if wait "${run##*:}"; then result=passed; else result=FAILED; status=1; fi
    echo "== $name: $result =="
    cat "$LOGS/$name.log"
done
# The game the play test played in the optimised build, with real input, replays to the same
# score and end state in both builds and in the checker: the steps reach the same bits at -O2
# and at -O0.
phase "the played game's replay, checked by both builds"
replay="$VORTBALL_ROOT/build/replays/played-game.vbreplay"
if [ -f "$replay" ]; then
    optimised="$("$VORTBALL_ROOT/build/vortball" --replay "$replay" --check 2>&1)" || status=1
    sanitized="$(ASAN_OPTIONS="detect_leaks=1" "$VORTBALL_ROOT/build-asan/vortball" --replay "$replay" --check 2>&1)" || status=1
    # The checker a server runs takes it as the game does.
    checker="$("$VORTBALL_ROOT/build/vortball-check" "$replay" 2>&1)" || status=1
    echo "optimised: $optimised"
    echo "sanitizer: $sanitized"
    echo "checker:   $checker"
    if [ "$optimised" != "$sanitized" ] || [ "$optimised" != "$checker" ] || [[ "$optimised" != "replay: score "* ]]; then
        echo "== replay check: FAILED ==" && status=1
    else
        echo "== replay check: passed =="
    fi
else
    echo "== replay check: FAILED (the play test saved no replay) ==" && status=1
fi
# Skipped tests are seen in every run, listed by run.
skipped=0
for name in tests sanitizer_unit_tests sanitizer_tests; do
    [ -s "$LOGS/skipped-$name.txt" ] || continue
    skipped=$((skipped + $(wc -l <"$LOGS/skipped-$name.txt")))
    sed "s/^/$name: /" "$LOGS/skipped-$name.txt"
done
echo "== skipped tests: $skipped =="
phase "done, status $status"
exit $status
