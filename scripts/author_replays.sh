#!/usr/bin/env bash
# Rebuilds the course's author and plays every lesson of levels/ again, writing each lesson's
# author's replay beside it (levels/NN-name.vbreplay). Run it after a change to the rules or to a
# lesson: the checker refuses a replay of a level whose rules changed, and the course test fails.
#
#   scripts/author_replays.sh [--seeds N] [LEVEL.toml...]     (every lesson unless named)
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$VORTBALL_ROOT"

seeds=()
if [ "${1:-}" = "--seeds" ]; then
    seeds=(--seeds "$2")
    shift 2
fi
if [ $# -gt 0 ]; then
    levels=()
    for level in "$@"; do levels+=("$(realpath "$level")"); done
else
    levels=("$VORTBALL_ROOT"/levels/*.toml)
fi

[ -f build/CMakeCache.txt ] || cmake --preset game
# Two jobs: the machine's cores are shared.
cmake --build build -j2 --target vortball_author run_world_data

started=$SECONDS
# The author reads the academy's pieces from the run folder, as the game does.
(cd build/run && ../tools/vortball_author "${seeds[@]}" "${levels[@]}")
# The run folder's course (what the tests and the game read) takes the new replays.
cmake --build build -j2 --target run_world_data >/dev/null
echo "author_replays: ${#levels[@]} levels in $((SECONDS - started)) s"
