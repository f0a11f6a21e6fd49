#!/usr/bin/env bash
# A short game on the current X display, played with real input: the autopilot turns to the ball,
# flies to it and catches it, flies around the windmill to a ring and shoots until it scores;
# then the help page is shown. A screenshot is saved at each stop, and Escape ends the game.
# Options are passed to the game.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SHOTS="$ROOT/build/screenshots"
TRACE="$(mktemp /tmp/vortball-trace.XXXXXX)"
mkdir -p "$SHOTS"

cd "$ROOT/build/run"
# The game's per-frame trace goes to a file for the pilot; its other lines stay on the console.
VORTBALL_TRACE=1 "$ROOT/build/vortball" "$@" 2> >(tee "$TRACE" | grep --line-buffered -v '^trace ' >&2) &
GAME=$!
# Never leave the game running, or a key held down, when the demo stops early.
trap 'kill "$GAME" 2>/dev/null || true; xdotool keyup w s a d 2>/dev/null || true; rm -f "$TRACE"' EXIT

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

xdotool windowfocus --sync "$window"
wait_frames 2
# In the background: the 40 seconds run from the first frame, and the pilot needs them.
shot start &
START_SHOT=$!
"$ROOT/build/tools/vortball_pilot" --window "$window" --trace "$TRACE" \
    --held-screenshot "$SHOTS/ball-held.png" --goal-screenshot "$SHOTS/goal.png" || echo "The pilot did not score."
wait "$START_SHOT" || true
for name in ball-held goal; do
    [ -f "$SHOTS/$name.png" ] && echo "Screenshot saved: $SHOTS/$name.png"
done
xdotool key F1
wait_frames 3
shot help

xdotool key Escape
status=0
wait "$GAME" || status=$?
exit $status
