#!/usr/bin/env bash
# A short flight on the current X display: the game starts, the mouse turns the view to the
# obstacle and its shadow and then to the sun, W flies forward, a screenshot is saved at each stop,
# and Escape ends the game.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SHOTS="$ROOT/build/screenshots"
mkdir -p "$SHOTS"

cd "$ROOT/build/run"
"$ROOT/build/vortball" "$@" &
GAME=$!
# Never leave the game running when the demo stops early.
trap 'kill "$GAME" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --pid "$GAME" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$GAME" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    wait "$GAME"
    exit $?
fi

# Turns the view by (dx, dy) cursor units in small steps (0.12 degrees per unit; y down).
turn() {
    local dx=$1 dy=$2 steps=$3
    for _ in $(seq "$steps"); do
        xdotool mousemove_relative --sync -- $((dx / steps)) $((dy / steps))
        sleep 0.05
    done
}

shot() {
    sleep 1.5
    local file="$SHOTS/$1.png"
    import -window "$window" "$file"
    echo "Screenshot saved: $file"
}

xdotool windowfocus --sync "$window"
sleep 2
shot start
# Right to the windmill at the far end: the sun behind the player throws its shadow on the pitch.
turn 750 84 30
shot shadow
# Back left and up until the sun stands above the stands, off the centre so its flares fan out.
turn -918 -250 30
shot sun
xdotool keydown w
sleep 1
xdotool keyup w
shot flight
xdotool key Escape
status=0
wait "$GAME" || status=$?
exit $status
