#!/usr/bin/env bash
# Checks the nginx site with nginx -t, as the site would be installed: in an http block of a
# main configuration of its own, with a throwaway certificate where the site expects one.
set -euo pipefail
DEPLOY="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d /tmp/vortball-nginx.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=board.example.org" \
    -keyout "$WORK/privkey.pem" -out "$WORK/fullchain.pem" >/dev/null 2>&1
sed -e "s|/etc/ssl/vortball-board/|$WORK/|" "$DEPLOY/nginx-vortball-board.conf" >"$WORK/site.conf"
cat >"$WORK/nginx.conf" <<CONF
pid $WORK/nginx.pid;
error_log $WORK/error.log;
events {}
http {
    access_log off;
    include $WORK/site.conf;
}
CONF
nginx -t -q -c "$WORK/nginx.conf" -p "$WORK"
echo "deploy: nginx-vortball-board.conf passes nginx -t"
