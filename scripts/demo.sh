#!/usr/bin/env bash
# A short game on the current X display, played with real input: the help page is shown, then
# the autopilot turns to the ball, flies to it and catches it, flies around the windmill to a
# ring and shoots until it scores, and looks up at the goal's firework. A screenshot is saved at
# each stop, and Escape ends the game. The game's replay is saved as build/screenshots/demo.vbreplay
# and checked: --check replays it without a window and prints its score and end state. Without an
# audio device the game's sound is written to build/screenshots/demo.wav (OpenAL Soft's wave
# writer), with a spectrogram of the goal.
# Options are passed to the game.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SHOTS="$ROOT/build/screenshots"
TRACE="$(mktemp /tmp/vortball-trace.XXXXXX)"
REPLAY="$SHOTS/demo.vbreplay"
mkdir -p "$SHOTS"
rm -f "$REPLAY"

# No audio device: OpenAL Soft writes what the game plays to a file instead.
if ! "$ROOT/build/tools/vortball_audio_probe" >/dev/null 2>&1; then
    SOUND_CONF="$(mktemp /tmp/vortball-alsoft.XXXXXX)"
    printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$SHOTS/demo.wav" >"$SOUND_CONF"
    export ALSOFT_CONF="$SOUND_CONF"
    unset ALSOFT_DRIVERS
    rm -f "$SHOTS/demo.wav"
fi

cd "$ROOT/build/run"
# The game's per-frame trace goes to a file for the pilot; its other lines stay on the console.
VORTBALL_TRACE=1 "$ROOT/build/vortball" --record "$REPLAY" "$@" 2> >(tee "$TRACE" | grep --line-buffered -v '^trace ' >&2) &
GAME=$!
# Never leave the game running, or a key held down, when the demo stops early.
trap 'kill "$GAME" 2>/dev/null || true; xdotool keyup w s a d 2>/dev/null || true; rm -f "$TRACE" ${SOUND_CONF:-}' EXIT

window=""
for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --pid "$GAME" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$GAME" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    wait "$GAME"
    exit $?
fi

frames() { grep -c '^trace ' "$TRACE" || true; }
# Waits until the game has drawn n more frames, whatever its frame rate.
wait_frames() {
    local target=$(($(frames) + $1))
    while [ "$(frames)" -lt "$target" ]; do
        kill -0 "$GAME" 2>/dev/null || return 1
        sleep 0.05
    done
}
shot() {
    local file="$SHOTS/$1.png"
    import -window "$window" "$file"
    echo "Screenshot saved: $file"
}

# The particle count in the window title.
particles() {
    xdotool getwindowname "$window" | sed -n 's/.*numParticles: \([0-9]*\).*/\1/p'
}

# Waits until the title reports a burst (over 50 particles: a rocket and its sparks stay under
# about 35, the smallest shell has 32 stars) and takes the screenshot, and once more a moment
# later while the shell is still out, wider. The burst comes about 2 s of game time
# after the launch; below 4 frames per second the game runs slower than the clock, so the wait is
# counted in frames (a quarter second of game time each at most), not seconds.
burst_shot() {
    local file="$SHOTS/$1.png"
    local last=$(($(frames) + 100))
    while [ "$(frames)" -lt "$last" ]; do
        if [ "$(particles)" -gt 50 ] 2>/dev/null; then
            import -window "$window" "$file"
            sleep 0.6
            [ "$(particles)" -gt 50 ] 2>/dev/null && import -window "$window" "$file"
            echo "Screenshot saved: $file"
            return 0
        fi
        kill -0 "$GAME" 2>/dev/null || break
        sleep 0.1
    done
    echo "No firework burst within 100 frames" >&2
}

xdotool windowfocus --sync "$window"
wait_frames 1
xdotool key F1
wait_frames 2
shot start
xdotool key F1
# After the goal the pilot looks up to where its firework bursts, about 45 above the centre,
# and F6 sends a second one after it.
scored=1
if "$ROOT/build/tools/vortball_pilot" --window "$window" --trace "$TRACE" --look-after-goal 0,45,0 \
    --held-screenshot "$SHOTS/ball-held.png" --goal-screenshot "$SHOTS/goal.png"; then
    for name in ball-held goal; do
        [ -f "$SHOTS/$name.png" ] && echo "Screenshot saved: $SHOTS/$name.png"
    done
    xdotool key F6
    burst_shot firework
else
    echo "The pilot did not score." >&2
    scored=0
fi

xdotool key Escape
status=0
wait "$GAME" || status=$?

# The goal as it sounded: from a second before it (the trace's audio clock places it in the
# file), six seconds of the recording as a spectrogram.
if [ -n "${SOUND_CONF:-}" ] && [ -s "$SHOTS/demo.wav" ]; then
    echo "Sound saved: $SHOTS/demo.wav"
    goal_at=$(sed -n 's/^trace .* score=1 .* audio=\([0-9.]*\).*/\1/p' "$TRACE" | head -n 1)
    if [ -n "$goal_at" ]; then
        start=$(awk -v t="$goal_at" 'BEGIN { s = t - 1; if (s < 0) s = 0; printf "%.3f", s }')
        sox "$SHOTS/demo.wav" -n remix - trim "$start" 6 spectrogram -x 900 -y 300 -z 90 \
            -t "Vortball Academy: the goal (kick, horn, cheer, rocket, bang; crossettes and strobes crackle)" \
            -o "$SHOTS/goal-sound.png" &&
            echo "Spectrogram saved: $SHOTS/goal-sound.png"
    fi
fi
[ "$scored" -eq 1 ] || status=1
if [ -f "$REPLAY" ]; then
    echo "Replay saved: $REPLAY"
    "$ROOT/build/vortball" --replay "$REPLAY" --check || status=1
else
    echo "The game saved no replay." >&2
    status=1
fi
exit $status
