#!/usr/bin/env bash
# The world's board under load on loopback, with each store (SQLite, then PostgreSQL in a
# throwaway cluster): what checking a 40 s game costs; verified games a second at saturation
# (games sent as fast as the board takes them) beside this machine's limit, its cores x 1000 / the
# rules' milliseconds a game measured in the same run, and the intake's latency meanwhile; a
# player's request while hundreds of slow clients hold connections open, beside the same without
# them; the server's memory after hostile requests; the board's top 100 and a player's rank with a
# million verified games. A benchmark, not a test: figures, no verdict.
#
#   scripts/server_benchmark.sh [--games N (600)] [--slow N (600 of each kind)]
#                               [--million-players N (100000)] [--million-games N (1000000)]
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"
install_packages
configure_preset game
build_only game --target vortball_board_benchmark vortball_check_benchmark vortball-server >/dev/null

WORK="$(mktemp -d /tmp/vortball-board-bench.XXXXXX)"
chmod 755 "$WORK"  # the cluster below it is the postgres user's
SERVER=""
cleanup() {
    [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null && wait "$SERVER" 2>/dev/null
    "$VORTBALL_ROOT/scripts/postgres.sh" stop "$WORK/pg" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
cd "$VORTBALL_ROOT/build/run"

echo "== checking one game (the checker, the game's --check, the rules alone)"
"$VORTBALL_ROOT/build/tools/vortball_check_benchmark" --runs 20

run_store() {  # $1: name, $2: database URL, then the benchmark's options
    local name="$1" url="$2"
    shift 2
    echo "== $name: $(nproc) cores, the server's workers one a core, as it runs without a proxy"
    "$VORTBALL_ROOT/build/vortball-server" --listen 127.0.0.1:0 --database "$url" --token-rate 1000 \
        --address-rate 100000 2>"$WORK/$name.log" &
    SERVER=$!
    local port=""
    for _ in $(seq 200); do
        port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/$name.log" | head -n 1)
        [ -n "$port" ] && break
        sleep 0.1
    done
    "$VORTBALL_ROOT/build/tools/vortball_board_benchmark" --port "$port" --pid "$SERVER" --database "$url" "$@"
    kill "$SERVER"
    wait "$SERVER" || true
    SERVER=""
}
shift_args=("$@")
run_store SQLite "$WORK/board.sqlite" "${shift_args[@]}"
pg_admin="$("$VORTBALL_ROOT/scripts/postgres.sh" start "$WORK/pg")"
psql "$pg_admin" -q -c "CREATE DATABASE board" >/dev/null
run_store PostgreSQL "${pg_admin/\/postgres\?//board?}" "${shift_args[@]}"
