#!/usr/bin/env bash
# Builds Vortball Academy and starts it; options are passed to the game.
# Without a display it plays a short demo on a private X server and saves a screenshot.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

install_packages
build_game build

# The game finds its data in build/run by itself, so it starts in the player's folder.
if [ -n "${DISPLAY:-}" ]; then
    exec "$VORTBALL_ROOT/build/vortball" "$@"
fi

trap stop_xvfb EXIT
start_xvfb_if_needed
"$VORTBALL_ROOT/scripts/demo.sh" "$@"
