#!/usr/bin/env bash
# Builds Vortball Academy and starts it; options are passed to the game.
# Without a display it plays a short demo on a private X server (the autopilot catches the
# ball and scores) and saves screenshots under build/screenshots/.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

install_packages
configure_preset game
build_only play

# The game finds its data in build/run by itself, so it starts in the player's folder.
if [ -n "${DISPLAY:-}" ]; then
    exec "$VORTBALL_ROOT/build/vortball" "$@"
fi

# The demo's player: the autopilot that flies the game with real input; the probe tells whether
# its sound goes to a speaker or to a file.
build_only game --target vortball_pilot vortball_audio_probe
trap stop_xvfb EXIT
start_xvfb_if_needed
"$VORTBALL_ROOT/scripts/demo.sh" "$@"
