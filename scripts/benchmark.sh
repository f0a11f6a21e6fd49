#!/usr/bin/env bash
# Builds the game and runs the frame benchmark in the run directory; options go to the
# benchmark: --frames N (200), --particle-rounds N (10, 0 for none), --no-floors (no floor
# passes, for a quicker run over many frames), --views N (frames per view, 20; 0 for none),
# --views-before (the views also without the newest levers, first), --view-pictures DIR (each
# view's last frame as a PNG), --levers N (the levers' table, N frames a row), --help-page to
# draw the overlay with its help page, and the game's own -w, -h. Without a display it uses a
# private X server.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

install_packages
build_preset benchmark
trap stop_xvfb EXIT
start_xvfb_if_needed
cd "$VORTBALL_ROOT/build/run"
"$VORTBALL_ROOT/build/tools/vortball_benchmark" "$@"
