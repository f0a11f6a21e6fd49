#!/usr/bin/env bash
# A short flight on the current X display: the game starts, the player backs away from the middle
# of the pitch and launches a firework with F6, then the mouse turns the view to the obstacle and
# its shadow and then to the sun, W flies forward, a screenshot is saved at each stop, and Escape
# ends the game.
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

# The particle count in the window title.
particles() {
    xdotool getwindowname "$window" | sed -n 's/.*numParticles: \([0-9]*\).*/\1/p'
}

# Waits until the title reports a burst (over 300 particles) and takes the screenshot, and once
# more a moment later while the shell is still out, wider.
burst_shot() {
    local file="$SHOTS/$1.png"
    for _ in $(seq 600); do
        if [ "$(particles)" -gt 300 ] 2>/dev/null; then
            import -window "$window" "$file"
            sleep 0.6
            [ "$(particles)" -gt 300 ] 2>/dev/null && import -window "$window" "$file"
            echo "Screenshot saved: $file"
            return 0
        fi
        sleep 0.1
    done
    echo "No firework burst within a minute" >&2
}

xdotool windowfocus --sync "$window"
sleep 2
shot start
# Right to face the middle of the pitch, back away from it, look up a little and launch a firework.
turn 750 0 25
xdotool keydown s
sleep 1.6
xdotool keyup s
sleep 2
turn 0 -220 10
sleep 1.5
xdotool key F6
burst_shot firework
turn 0 220 10
turn -750 0 25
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
