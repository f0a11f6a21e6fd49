#!/usr/bin/env bash
# Draws the README's strips of fireworks, one PNG per kind of shell, into docs/fireworks/: builds
# the strip tool and runs it in the run folder, on a private X server when there is no display.
# The player's settings file is left out, so that the window has its default size.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"

install_packages
configure_preset game
build_only game --target vortball_firework_strip
trap 'stop_xvfb; rm -rf "${SETTINGS:-}"' EXIT
start_xvfb_if_needed
SETTINGS="$(mktemp -d /tmp/vortball-strips.XXXXXX)"
mkdir -p "$VORTBALL_ROOT/docs/fireworks"
cd "$VORTBALL_ROOT/build/run"
XDG_CONFIG_HOME="$SETTINGS" XDG_DATA_HOME="$SETTINGS" "$VORTBALL_ROOT/build/tools/vortball_firework_strip" \
    "$VORTBALL_ROOT/docs/fireworks"
