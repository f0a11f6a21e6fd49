#!/usr/bin/env bash
# Builds the game and its checker and times checking a recorded game: the checker and the game's
# --check as processes from their start to their verdict, and the rules alone, beside a floor
# (the checker's start without a game). Options go to the benchmark: --runs N (20), a replay.
# Needs no display.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

install_packages
configure_preset game
build_only game --target vortball_check_benchmark
cd "$VORTBALL_ROOT/build/run"
"$VORTBALL_ROOT/build/tools/vortball_check_benchmark" "$@"
