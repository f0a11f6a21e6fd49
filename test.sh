#!/usr/bin/env bash
# Builds Vortball Academy optimised and with AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every test, makes the Debian packages and runs them from a throwaway root.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

# Each phase prints the seconds since the start when it begins, and the end lists how long each
# took, to see where a slow run spends its time.
PHASE_NAMES=()
PHASE_STARTS=()
phase() {
    echo "== $1 (at ${SECONDS} s) =="
    PHASE_NAMES+=("$1")
    PHASE_STARTS+=("$SECONDS")
}
phase_times() {
    local i end
    echo "== seconds by phase =="
    for i in "${!PHASE_NAMES[@]}"; do
        end="${PHASE_STARTS[$((i + 1))]:-$SECONDS}"
        printf '%6d s  %s\n' "$((end - PHASE_STARTS[i]))" "${PHASE_NAMES[$i]}"
    done
    printf '%6d s  in all\n' "$SECONDS"
}

# Nothing from the caller's environment may change what the tests check: reference images
# rewritten instead of compared, or googletest options that leave tests out or change their runs.
unset VORTBALL_WRITE_REFERENCE VORTBALL_SKIP_LOG
while read -r name; do unset "$name"; done < <(compgen -e | grep '^GTEST_' || true)

phase "Debian packages and a PostgreSQL cluster"
install_packages
# A throwaway PostgreSQL cluster for the board's tests, which run on both of its stores. A test
# that takes its store down starts a cluster of its own.
PG_DIR="$(mktemp -d /tmp/vortball-pg.XXXXXX)"
LOGS="$(mktemp -d /tmp/vortball-test.XXXXXX)"
XVFB_PIDS=()
cleanup() {
    for pid in "${XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    "$VORTBALL_ROOT/scripts/postgres.sh" stop "$PG_DIR" 2>/dev/null || true
    rm -rf "$LOGS" "$PG_DIR"
}
trap cleanup EXIT
VORTBALL_POSTGRES_URL="$("$VORTBALL_ROOT/scripts/postgres.sh" start "$PG_DIR")"
export VORTBALL_POSTGRES_URL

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

# The optimised build makes the game, the checker, the server and the tools, and only the test
# programs whose point is optimised code; every test program is built once, in the sanitizer
# build, and runs there.
phase "optimised build"
build_preset game
# clang-tidy over the whole tree takes far longer than the rest of this run can spare (3-15 s a
# file per core): here it checks what the branch changed since main (scripts/lint.sh for all).
phase "lint of the files changed since main"
if "$VORTBALL_ROOT/scripts/lint.sh" --changed; then checks+=("lint: passed"); else checks+=("lint: FAILED"); fi
phase "sanitizer build"
build_preset asan

# own_display: starts a private X server and sets OWN_DISPLAY. Started one after another, so
# each finds the number the last one took; real input never crosses between two runs' games.
own_display() {
    unset DISPLAY
    start_xvfb_if_needed
    XVFB_PIDS+=("$VORTBALL_XVFB_PID")
    OWN_DISPLAY="$DISPLAY"
}

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Every program runs its tests shuffled: a test that passes only after another fails on some
# day's order, and googletest prints the seed that found it.
export GTEST_SHUFFLE=1

# A run with no tests (a label that matches nothing, a tree built without them) is a failure.
# Each test program lists its skipped tests in VORTBALL_SKIP_LOG (tests/support/test_main.cpp);
# under CI=true a skip fails its program unless the CI machine really has its reason.
run_ctest() {
    local name="$1"
    shift
    VORTBALL_SKIP_LOG="$LOGS/skipped-$name.txt" ctest --output-on-failure --no-tests=error "$@"
}
# Leaks are checked where no GL driver runs: Mesa and the X libraries keep their allocations
# until the process ends.
sanitizer_unit_tests() {
    ASAN_OPTIONS="detect_leaks=1" run_ctest sanitizer_unit_tests --test-dir "$VORTBALL_ROOT/build-asan" -L unit
}
# The programs with a display and the board's spend most of their time waiting on the game's
# countdown and frames: they go in three runs, each on its own X server, the longest apart, so that
# their waits overlap and both cores work to the end.
first_group='^(app_(game_data_file|world_game|comforts_game)|server|online)_tests$'
second_group='^app_(hud_game|menus_game)_tests$'
sanitizer_display_tests() {
    local name="$1"
    shift
    ASAN_OPTIONS="detect_leaks=0" run_ctest "$name" --test-dir "$VORTBALL_ROOT/build-asan" -LE unit "$@"
}
# The corpus, the collision probe and the played game whose replay both builds check.
optimised_tests() {
    run_ctest optimised_tests --test-dir "$VORTBALL_ROOT/build"
}
soak() {
    "$VORTBALL_ROOT/scripts/soak.sh" --minutes 2
}
packages() {
    "$VORTBALL_ROOT/scripts/packages.sh"
}

# The runs go side by side, those with a display each on its own private X server: much of their
# time is spent waiting for the game's countdown and frames, which overlaps well on two cores.
phase "tests, the packages and a soak, side by side"
runs=()
start_run() {
    local name="$1"
    shift
    "$@" >"$LOGS/$name.log" 2>&1 &
    runs+=("$name:$!")
}
own_display
DISPLAY="$OWN_DISPLAY" start_run sanitizer_first_tests sanitizer_display_tests sanitizer_first_tests -R "$first_group"
own_display
DISPLAY="$OWN_DISPLAY" start_run sanitizer_second_tests sanitizer_display_tests sanitizer_second_tests -R "$second_group"
own_display
DISPLAY="$OWN_DISPLAY" start_run sanitizer_tests sanitizer_display_tests sanitizer_tests \
    -E "$first_group|$second_group"
own_display
DISPLAY="$OWN_DISPLAY" start_run optimised_tests optimised_tests
# The rest need no display (the soak starts its own).
unset DISPLAY
start_run sanitizer_unit_tests sanitizer_unit_tests
start_run soak soak
start_run packages packages

status=0
for check in "${checks[@]}"; do
    echo "== $check =="
    if [[ "$check" == *FAILED ]]; then status=1; fi
done
for run in "${runs[@]}"; do
    name="${run%%:*}"
    if wait "${run##*:}"; then result=passed; else result=FAILED; status=1; fi
    echo "== $name: $result =="
    cat "$LOGS/$name.log"
done

# The game the play test played in the optimised build, with real input, replays to the same
# score and end state in both builds and in the checker: the steps reach the same bits at -O2
# and under the sanitizers.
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
for name in optimised_tests sanitizer_unit_tests sanitizer_first_tests sanitizer_second_tests sanitizer_tests; do
    [ -s "$LOGS/skipped-$name.txt" ] || continue
    skipped=$((skipped + $(wc -l <"$LOGS/skipped-$name.txt")))
    sed "s/^/$name: /" "$LOGS/skipped-$name.txt"
done
echo "== skipped tests: $skipped =="
phase "done, status $status"
phase_times
exit $status
