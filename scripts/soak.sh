#!/usr/bin/env bash
# Soak: plays the sanitizer build of the game for N minutes on a private X server with a seeded
# random sequence of real input, and checks it for GL errors, sanitizer reports, error lines,
# hangs and resident memory growth. Ends with one summary line; status 1 on any fault.
#
#   scripts/soak.sh [--minutes N] [--seed S] [--flat-mb M]
#
# The seed is printed first, so a failing run can be replayed with the same input sequence.
# "Flat" memory (judged in runs of 5 minutes or more): the lowest live heap of the last 30
# seconds is less than M MB (default 16) above the lowest of the 30 seconds that start once the
# first uses are over: a warm-up first draws every combination of the render switches and the
# pause menu, and the baseline waits for the first game to be kept (the game-over menu, the
# store, the first replay). Nothing depends on the frame rate: input is paced by the wall clock, and a hang is a
# window title that stops changing for two minutes. The input must be seen to arrive: every
# input command must succeed, every press of F1 to F9 must echo its console line, and after F6
# the title must show particles.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

minutes=2
seed=$(( $(date +%s%N) % 1000000 ))
flat_mb=16
while [ $# -gt 0 ]; do
    case "$1" in
        --minutes) minutes="$2"; shift 2 ;;
        --seed) seed="$2"; shift 2 ;;
        --flat-mb) flat_mb="$2"; shift 2 ;;
        *) echo "usage: scripts/soak.sh [--minutes N] [--seed S] [--flat-mb M]" >&2; exit 2 ;;
    esac
done
echo "soak: seed $seed, $minutes min (replay: scripts/soak.sh --minutes $minutes --seed $seed)"

BUILD="$VORTBALL_ROOT/build-asan"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    install_packages
    configure_preset asan
fi
build_only asan --target vortball >/dev/null

# Random input must never reach a desktop: always a private server.
unset DISPLAY
WORK="$(mktemp -d /tmp/vortball-soak.XXXXXX)"
GAME=""
cleanup() {
    if [ -n "$GAME" ]; then
        kill -9 "$GAME" 2>/dev/null || true
        wait "$GAME" 2>/dev/null || true
    fi
    stop_xvfb
    rm -rf "$WORK"
}
trap cleanup EXIT
start_xvfb_if_needed

# The game runs in its own copy of the data, so its screenshots (F12) land in this folder
# wherever the game puts them: the launch folder or the data folder.
cp -r "$BUILD/run" "$WORK/run"
rm -rf "$WORK/run/screenshots"
cd "$WORK/run"
# A small quarantine of freed memory: the default 256 MB would fill for hours and pass for growth.
# Freed memory goes back to the system within a second: otherwise the sanitizer's allocator
# keeps its peak, and resident memory would measure the largest burst of fireworks, not a leak.
# The game's replay goes to the soak's own folder, not the player's.
XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" \
VORTBALL_GL_DEBUG=1 \
VORTBALL_HEAP_LOG="$WORK/heap.txt" \
ASAN_OPTIONS="detect_leaks=0:quarantine_size_mb=8:allocator_release_to_os_interval_ms=1000" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$BUILD/vortball" >"$WORK/out.txt" 2>"$WORK/err.txt" </dev/null &
GAME=$!

# Alive and not a zombie: the game is our child, so it lingers after it ends until waited for.
running() {
    [ -n "$GAME" ] && [ -r "/proc/$GAME/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$GAME/status" 2>/dev/null
}

window=""
for _ in $(seq 3000); do
    window=$(xdotool search --pid "$GAME" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    running || break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "soak: FAIL seed $seed: no game window; the game said:" >&2
    cat "$WORK/out.txt" "$WORK/err.txt" >&2
    exit 1
fi
# Every input command counts: one that fails is input the game never got.
input_failures=0
failed_commands=""
send() {
    if ! xdotool "$@" >/dev/null 2>&1; then
        input_failures=$((input_failures + 1))
        failed_commands="$failed_commands; $*"
    fi
}
# Input starts once the frame loop runs (the title shows the statistics) and the window has taken
# the focus: keys sent before would go nowhere.
for _ in $(seq 3000); do
    running || break
    case "$(xdotool getwindowname "$window" 2>/dev/null || true)" in *"score:"*) break ;; esac
    sleep 0.1
done
focused=0
for _ in $(seq 100); do
    running || break
    if xdotool windowfocus --sync "$window" >/dev/null 2>&1; then
        focused=1
        break
    fi
    sleep 0.1
done
if [ $focused -eq 0 ]; then
    echo "soak: FAIL seed $seed: the game window never took the focus; the game said:" >&2
    cat "$WORK/out.txt" "$WORK/err.txt" >&2
    exit 1
fi

# Waits until the title changes: the game has drawn frames since.
frames_drawn() {
    local before
    before=$(xdotool getwindowname "$window" 2>/dev/null || true)
    for _ in $(seq 100); do
        sleep 0.1
        [ "$(xdotool getwindowname "$window" 2>/dev/null || true)" != "$before" ] && return 0
        running || return 0
    done
}
# First uses before anything is measured: the driver builds what each combination of the render
# switches (F3 wireframe, F4 magnification, F5 mipmaps, F9 blending) needs the first time it is
# drawn, and the menus build their fonts and pictures the first time they show. Every combination
# is drawn once, and the switches end as they began; the pause menu is opened and closed.
warmup_keys=0
for _blend in 1 2; do
    for _wire in 1 2; do
        for _mipmap in 1 2 3; do
            frames_drawn
            send key F4
            frames_drawn
            send key F4
            send key F5
            warmup_keys=$((warmup_keys + 3))
        done
        send key F3
        warmup_keys=$((warmup_keys + 1))
    done
    send key F9
    warmup_keys=$((warmup_keys + 1))
done
frames_drawn
send key p
for _ in $(seq 300); do
    grep -q 'Game paused' "$WORK/out.txt" && break
    sleep 0.1
done
frames_drawn
send key p
frames_drawn

RANDOM=$seed
moves=0; holds=0; clicks=0; fkeys=0; f6=0; f12=0; replays=0
particles_seen=0
screenshots=0
rss_log="$WORK/rss.txt"
: >"$rss_log"
last_title=""; title_changes=0; title_time=$SECONDS; hung=0

# Each sample: resident memory, a title that still changes, screenshots counted and removed.
sample() {
    local rss title
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$GAME/status" 2>/dev/null || true)
    local heap
    heap=$(tail -n 1 "$WORK/heap.txt" 2>/dev/null | awk '{ print int($2 / 1024) }')
    [ -n "$rss" ] && echo "$((SECONDS - start)) $rss $(grep -c '^Game [0-9]* over: score ' "$WORK/out.txt" || true) ${heap:-0}" >>"$rss_log"
    title=$(xdotool getwindowname "$window" 2>/dev/null || true)
    case "$title" in *"numParticles: "[1-9]*) particles_seen=$((particles_seen + 1)) ;; esac
    if [ "$title" != "$last_title" ]; then
        last_title=$title
        title_changes=$((title_changes + 1))
        title_time=$SECONDS
    elif [ $((SECONDS - title_time)) -gt 120 ]; then
        hung=1
    fi
    local shots
    shots=$(find "$WORK" -path '*/screenshots/*.png' 2>/dev/null | wc -l)
    if [ "$shots" -gt 0 ]; then
        screenshots=$((screenshots + shots))
        find "$WORK" -path '*/screenshots/*.png' -delete 2>/dev/null || true
    fi
    send windowfocus "$window"
}

# The seconds left in the game, as the window's title last showed them (40 before it shows them).
time_left() {
    local left
    left=$(xdotool getwindowname "$window" 2>/dev/null | sed -n 's/.*time left: \(-\{0,1\}[0-9]*\).*/\1/p')
    echo "${left:-40}"
}

pause() {  # $1..$2 hundredths of a second
    sleep "$(printf '0.%02d' $(($1 + RANDOM % ($2 - $1 + 1))))"
}

start=$SECONDS
end=$((start + minutes * 60))
next_sample=$start
while [ $SECONDS -lt $end ] && running && [ $hung -eq 0 ]; do
    if [ $SECONDS -ge $next_sample ]; then
        sample
        next_sample=$((SECONDS + 5))
    fi
    # A game that ended is played again at once, as a player would (Enter plays again wherever
    # the game-over menu's focus is): random clicks must not choose the menu's Quit. At most the
    # one input sent before the game ended lands in the menu, and its pointer is nowhere near it.
    if [ "$(grep -c '^Game [0-9]* over: score ' "$WORK/out.txt" || true)" -gt "$replays" ]; then
        send key Return
        replays=$((replays + 1))
    fi
    roll=$((RANDOM % 100))
    if [ $roll -lt 35 ]; then
        send mousemove_relative -- $((RANDOM % 401 - 200)) $((RANDOM % 201 - 100))
        moves=$((moves + 1))
    elif [ $roll -lt 55 ]; then
        keys=(w w w s a d)
        key=${keys[$((RANDOM % ${#keys[@]}))]}
        send keydown "$key"
        pause 10 99
        send keyup "$key"
        holds=$((holds + 1))
    elif [ $roll -lt 65 ]; then
        # The game-over menu shows at the countdown's end, before the game is kept and its line
        # printed: a click there could choose Quit. The last seconds of a game get no clicks.
        if [ "$(time_left)" -gt 3 ]; then
            send click 1
            clicks=$((clicks + 1))
        fi
    elif [ $roll -lt 85 ]; then
        send key "F$((1 + RANDOM % 9))"
        fkeys=$((fkeys + 1))
    elif [ $roll -lt 92 ]; then
        count=$((3 + RANDOM % 10))
        for _ in $(seq "$count"); do send key F6; done
        f6=$((f6 + count))
    elif [ $roll -lt 97 ]; then
        count=$((1 + RANDOM % 4))
        for _ in $(seq "$count"); do send key F12; done
        f12=$((f12 + count))
    else
        pause 50 99
    fi
    pause 5 30
done
elapsed=$((SECONDS - start))
alive=0
running && alive=1
[ $alive -eq 1 ] && sample

# Escape ends the game; it must leave on its own, with status 0 and its final score.
exit_status="crashed"
if [ $alive -eq 1 ] && [ $hung -eq 0 ]; then
    send key Escape
    for _ in $(seq 1200); do
        running || break
        sleep 0.1
    done
fi
if running; then
    exit_status="hung"
    kill -9 "$GAME" 2>/dev/null || true
    wait "$GAME" 2>/dev/null || true
else
    code=0
    wait "$GAME" || code=$?
    [ $alive -eq 1 ] && exit_status=$code
fi
GAME=""
sample_shots=$(find "$WORK" -path '*/screenshots/*.png' 2>/dev/null | wc -l)
screenshots=$((screenshots + sample_shots))

gl_errors=$(grep -c '^ERROR::GL:: ' "$WORK/err.txt" || true)
sanitizer=$(grep -cE 'ERROR: [A-Za-z]+Sanitizer|runtime error:' "$WORK/err.txt" || true)
error_lines=$(cat "$WORK/out.txt" "$WORK/err.txt" | grep -v '^ERROR::GL:: ' | grep -cE 'ERROR|error' || true)
# Each press of F1 to F9 echoes one line (F12 prints the saved file instead): proof that the
# input arrived, key by key.
key_echoes=$(grep -cE '^F[1-9] ' "$WORK/out.txt" || true)
expected_echoes=$((fkeys + f6 + warmup_keys))
final_score=0
grep -q '^Game Over!$' "$WORK/out.txt" && final_score=1

# Resident memory: the lowest sample of the 30 s that start a quarter minute after the first game
# was kept (and not before the first minute) against the lowest of the last 30 s. Fireworks in
# flight swing the memory by up to 36 MB within a minute; the lows are the game at rest, and a
# leak lifts them.
# The growth judged is the live heap's (the game's own log of it, VORTBALL_HEAP_LOG): under the
# sanitizers resident memory also holds the allocator's quarantine and its free lists by size,
# which rise on their own (seed 51217: +26 MB resident in 10 minutes, while the release build's
# resident memory stays flat to the megabyte under the same input). Resident memory is reported.
lows() {  # $1: the column; the lowest after the first uses, the lowest of the last 30 s, in KB
    awk -v column="$1" -v end="$elapsed" '
        { t[NR] = $1; v[NR] = $column; if (from == "" && $3 > 0) from = $1 + 15; last = $column }
        $1 >= end - 30 && (low == "" || $column < low) { low = $column }
        END {
            if (from == "" || from < 60) from = 60
            for (i = 1; i <= NR; i++) if (t[i] >= from && t[i] < from + 30 && (base == "" || v[i] < base)) base = v[i]
            if (base == "") base = last
            if (low == "") low = last
            print base, low
        }' "$rss_log"
}
read -r rss_base rss_low <<<"$(lows 2)"
read -r heap_base heap_low <<<"$(lows 4)"
rss_start=$(awk -v k="$rss_base" 'BEGIN { printf "%.1f", k / 1024 }')
rss_end=$(awk -v k="$rss_low" 'BEGIN { printf "%.1f", k / 1024 }')
heap_start=$(awk -v k="$heap_base" 'BEGIN { printf "%.1f", k / 1024 }')
heap_end=$(awk -v k="$heap_low" 'BEGIN { printf "%.1f", k / 1024 }')
growth=$(awk -v a="$heap_base" -v b="$heap_low" 'BEGIN { printf "%+.1f", (b - a) / 1024 }')
flat=$(awk -v a="$heap_base" -v b="$heap_low" -v flat="$flat_mb" 'BEGIN { print ((b - a) / 1024 < flat) ? 1 : 0 }')

verdict=PASS
[ "$exit_status" = "0" ] || verdict=FAIL
[ "$final_score" -eq 1 ] || verdict=FAIL
[ "$gl_errors" -eq 0 ] || verdict=FAIL
[ "$sanitizer" -eq 0 ] || verdict=FAIL
[ "$error_lines" -eq 0 ] || verdict=FAIL
# Input that did not reach the game: a failed command, a missing echo, fireworks never seen.
input_lost=""
[ "$input_failures" -eq 0 ] || input_lost="$input_lost $input_failures input commands failed;"
[ "$key_echoes" -eq "$expected_echoes" ] || input_lost="$input_lost $key_echoes key echoes for $expected_echoes F1-F9 presses;"
[ "$f6" -eq 0 ] || [ "$particles_seen" -gt 0 ] || input_lost="$input_lost no particles in any title after $f6 F6;"
[ "$title_changes" -ge 2 ] || input_lost="$input_lost the title changed $title_changes times;"
[ -z "$input_lost" ] || verdict=FAIL
# Memory is judged in runs of 5 minutes or more. The game's memory settles in its first
# minutes of play (the driver keeps what it builds for each new combination of the keys'
# settings), and on a loaded machine that takes longer: a 2-minute run beside ./test.sh's other
# runs saw its lows rise 17.6 MB, while 30-minute runs stay flat after their first minute.
if [ "$minutes" -ge 5 ]; then
    memory_rule="flat = less than $flat_mb MB growth"
    [ "$flat" -eq 1 ] || verdict=FAIL
else
    memory_rule="not judged under 5 minutes"
fi
[ $elapsed -ge $((minutes * 60)) ] || verdict=FAIL

# Resident memory at the end of each minute, for the record.
awk '{ m = int(($1 + 59) / 60); if (m > 0) at[m] = $2; n = (m > n) ? m : n }
     END { printf "soak: RSS by minute (MB):"; for (i = 1; i <= n; i++) if (i in at) printf " %d:%.1f", i, at[i] / 1024; print "" }' "$rss_log"
if [ "$verdict" = FAIL ]; then
    [ -z "$input_lost" ] || echo "soak: input did not reach the game:$input_lost"
    [ -z "$failed_commands" ] || echo "soak: failed input commands: ${failed_commands#; }"
    echo "--- the game's standard output (last 30 lines)"
    tail -n 30 "$WORK/out.txt"
    echo "--- the game's standard error (last 60 lines)"
    tail -n 60 "$WORK/err.txt"
fi
echo "soak: $verdict seed $seed, played $((elapsed / 60))m$((elapsed % 60))s," \
    "input $moves moves $holds key holds $clicks clicks $fkeys F-keys $f6 F6 $f12 F12," \
    "$replays games played again, $input_failures failed, $key_echoes key echoes of $expected_echoes, $title_changes title changes seen" \
    "($particles_seen with particles), $screenshots screenshots, GL errors $gl_errors, sanitizer reports $sanitizer," \
    "error lines $error_lines, live heap low $heap_start MB after the first uses -> low $heap_end MB at the end ($growth MB;" \
    "$memory_rule; resident $rss_start -> $rss_end MB), exit $exit_status"
[ "$verdict" = PASS ]
