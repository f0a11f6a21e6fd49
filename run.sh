#!/usr/bin/env bash
# Builds Vortball Academy and starts it; options are passed to the game.
# Without a display it plays a short demo on a private X server and saves a screenshot.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")" && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

install_packages
build_tree build
RUN_DIR="$VORTBALL_ROOT/build/run"

if [ -n "${DISPLAY:-}" ]; then
    cd "$RUN_DIR"
    exec "$VORTBALL_ROOT/build/vortball" "$@"
fi

trap stop_xvfb EXIT
start_xvfb_if_needed
"$VORTBALL_ROOT/scripts/demo.sh" "$@"
