#!/usr/bin/env bash
# The Debian packages from the optimised build (build/): vortball (the game, its checker and its
# data) and vortball-server (the world's board). Makes them with cpack, prints their contents,
# sizes and what lintian says (an error fails), then unpacks them into a throwaway root and runs
# them from there as a user would: the installed checker checks a recorded game against the
# installed data, and the installed server answers its health on the loopback.
#
#   scripts/packages.sh [OUTPUT_DIR]     (default: build/packages)
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
build="$VORTBALL_ROOT/build"
out="${1:-$build/packages}"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
status=0
fail() { echo "packages: FAILED: $*"; status=1; }

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; exit 1; }
game="$out/vortball_${version}_amd64.deb"
server="$out/vortball-server_${version}_amd64.deb"
for deb in "$game" "$server"; do
    [ -f "$deb" ] || { fail "no $(basename "$deb")"; exit 1; }
    echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) kB installed, $(dpkg-deb -c "$deb" | grep -vc '/$') files =="
    dpkg-deb -f "$deb" Package Version Section Depends
    # The contents, the data's many files summed up by folder.
    dpkg-deb -c "$deb" | awk '{
        path = $6; sub(/^\.\//, "", path)
        if (path ~ /\/$/) next
        if (path ~ /^usr\/share\/games\/vortball\/[^\/]+\//) {
            split(path, part, "/"); folder = "usr/share/games/vortball/" part[5] "/"
            files[folder]++; bytes[folder] += $3; next
        }
        print "  " path ($7 == "->" ? " -> " $8 : " (" $3 " bytes)")
    } END { for (f in files) print "  " f ": " files[f] " files, " bytes[f] " bytes" }'
done

echo "== lintian =="
# Root may run lintian here: the packages are ours and it only reads them.
if lintian --fail-on error --allow-root "$game" "$server" >"$out/lintian.log" 2>&1; then
    echo "lintian: no errors"
else
    fail "lintian reports errors"
fi
cat "$out/lintian.log"

# Unpacked into a throwaway root: nothing of the machine's own /usr is read but the libraries.
root="$(mktemp -d /tmp/vortball-root.XXXXXX)"
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT
dpkg-deb -x "$game" "$root"
dpkg-deb -x "$server" "$root"

echo "== the installed checker =="
replay="$VORTBALL_ROOT/tests/game/corpus/autopilot.vbreplay"
expected="$("$build/vortball-check" "$replay")"
if installed="$(cd / && "$root/usr/games/vortball-check" "$replay" 2>&1)" && [ "$installed" = "$expected" ]; then
    echo "installed vortball-check: $installed"
else
    fail "the installed checker printed \"$installed\", the build's \"$expected\""
fi

echo "== the installed server =="
"$root/usr/bin/vortball-server" --listen 127.0.0.1:0 --database "$root/board.sqlite" --workers 1 2>"$root/server.log" &
server_pid=$!
port=""
for _ in $(seq 200); do
    port="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$root/server.log")"
    [ -n "$port" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$port" ]; then
    fail "the installed server did not start"
    cat "$root/server.log"
else
    health="$(curl -sS --max-time 10 "http://127.0.0.1:$port/healthz" || true)"
    echo "GET /healthz: $health"
    case "$health" in
        *'"status":"ok"'*"\"version\":\"$version\""* | *"\"version\":\"$version\""*'"status":"ok"'*) ;;
        *) fail "the installed server's health is not ok for version $version" ;;
    esac
    kill -TERM "$server_pid"
    if wait "$server_pid"; then echo "stopped on SIGTERM"; else fail "the server ended with status $? on SIGTERM"; fi
    server_pid=""
fi
[ $status -eq 0 ] && echo "== packages: passed =="
exit $status
