#!/usr/bin/env bash
# A few seconds of real play on the current X display: the game starts, gets a little
# mouse and key input, a screenshot is saved, and Escape ends it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SHOTS="$ROOT/build/screenshots"
mkdir -p "$SHOTS"

cd "$ROOT/build/run"
"$ROOT/build/vortball" "$@" &
GAME=$!

window=""
for _ in $(seq 300); do
    window=$(xdotool search --pid "$GAME" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$GAME" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    wait "$GAME"
    exit $?
fi

xdotool windowfocus --sync "$window" || true
sleep 2
xdotool mousemove_relative --sync -- 40 -10 || true
xdotool keydown w; sleep 1; xdotool keyup w
sleep 1
shot="$SHOTS/demo-$(date +%Y%m%d-%H%M%S).png"
import -window root "$shot"
xdotool windowfocus --sync "$window" || true
xdotool key Escape
status=0
wait "$GAME" || status=$?
echo "Screenshot saved: $shot"
exit $status
