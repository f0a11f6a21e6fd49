#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the board's tests and benchmark: made in a folder of its
# own by the postgres user (PostgreSQL refuses to run as root), listening on a Unix socket in that
# folder only, without fsync (nothing in it outlives the run).
#
#   scripts/postgres.sh start DIR   prints the URL of its "postgres" database
#   scripts/postgres.sh stop DIR
#   scripts/postgres.sh resume DIR  (started again after a stop, as the end of a test's outage)
set -euo pipefail
bin="/usr/lib/postgresql/15/bin"
as_postgres() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
command="${1:-}"
dir="${2:-}"
[ -n "$dir" ] || { echo "usage: scripts/postgres.sh start|stop|resume DIR" >&2; exit 2; }
pg_start() {
    as_postgres "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 60 \
        -o "-k $dir -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        start >/dev/null
}
case "$command" in
    start)
        mkdir -p "$dir"
        chmod 755 "$dir"
        [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
        as_postgres "$bin/initdb" -D "$dir/data" -A trust -U postgres --no-sync >"$dir/initdb.log" 2>&1
        pg_start
        echo "postgresql:///postgres?host=$dir&user=postgres"
        ;;
    stop) as_postgres "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null ;;
    resume) pg_start ;;
    *) echo "usage: scripts/postgres.sh start|stop|resume DIR" >&2; exit 2 ;;
esac
