#!/usr/bin/env bash
# Checks that includes run downward through the rooms, then runs clang-tidy (.clang-tidy's checks)
# over the game's sources on every core and prints the time it took; status 1 on any finding.
#
#   scripts/lint.sh                 every source file of the build (long: 3-15 s a file per core)
#   scripts/lint.sh --changed       only what changed since the branch left main (test.sh's run)
#   scripts/lint.sh FILE...         the given source files
#
# The files and their compiler options come from build/compile_commands.json (the game preset
# exports it). A changed header brings in every source file that includes it.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$VORTBALL_ROOT/scripts/common.sh"
cd "$VORTBALL_ROOT"
BUILD="$VORTBALL_ROOT/build"

tidy=""
for candidate in clang-tidy-14 clang-tidy; do
    if command -v "$candidate" >/dev/null; then tidy="$candidate"; break; fi
done
if [ -z "$tidy" ]; then
    echo "lint: clang-tidy is missing: install the Debian package clang-tidy" >&2
    exit 1
fi
# Configuring writes compile_commands.json and the generated headers the sources include.
if [ ! -f "$BUILD/compile_commands.json" ]; then
    configure_preset game
fi

# The project's own sources in the compilation database, relative to the root; nothing
# generated (build folders) is linted.
database_files() {
    sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$BUILD/compile_commands.json" |
        sed "s|^$VORTBALL_ROOT/||" | grep -v '^build' | grep -v '^/' | sort -u
}

# changed_files: sources changed since the merge base with main (on main itself: by its last
# commit), plus every source that includes a changed header.
changed_files() {
    local main_ref="" base changed
    for ref in main origin/main; do
        if git rev-parse --verify -q "$ref" >/dev/null; then main_ref="$ref"; break; fi
    done
    if [ -z "$main_ref" ]; then
        echo "lint: no main branch to compare with: linting every file" >&2
        database_files
        return
    fi
    base="$(git merge-base HEAD "$main_ref")"
    if [ "$base" = "$(git rev-parse HEAD)" ]; then
        if git rev-parse --verify -q HEAD~1 >/dev/null; then
            base="HEAD~1"
            echo "lint: this is $main_ref itself: linting what its last commit changed" >&2
        else
            echo "lint: a single commit to compare with: linting every file" >&2
            database_files
            return
        fi
    fi
    # Committed and uncommitted changes alike. A file whose change is only layout (the same
    # text once every space and line break is taken out, as a formatting commit leaves it) is
    # not linted again.
    changed="$( (git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h' | while read -r file; do
            if git cat-file -e "$base:$file" 2>/dev/null &&
                [ "$(git show "$base:$file" | tr -d ' \t\n')" = "$(tr -d ' \t\n' <"$file")" ]; then
                continue
            fi
            echo "$file"
        done
        git ls-files --others --exclude-standard -- '*.cpp' '*.h') | sort -u)"
    local all
    all="$(database_files)"
    {
        printf '%s\n' "$changed" | grep '\.cpp$' || true
        for header in $(printf '%s\n' "$changed" | grep '\.h$' || true); do
            # Included by its path from the root ("render/x.h") or, in tools, by its file name.
            # shellcheck disable=SC2086
            grep -lE "#include \"($header|${header##*/})\"" $all || true
        done
    } | sort -u | grep -Fxf <(printf '%s\n' "$all") || true
}

# The rooms' includes run downward only: core/ includes none of the other rooms; the rules
# (game/) only core/; the player's files (files/) core/ and game/; the checker (check/) those and
# files/; the menus' seam (menu/) only core/; nothing below app/ includes app/. The rooms a server
# links (core/, game/, files/, check/) include no window, GL, sound, menu or font library. A grep,
# so it runs on every file whatever is linted.
rooms_below_app="core game files check server online menu scene assets render particles text input audio"
wrong="$(
    grep -HnE '#include "(game|files|check|scene|assets|render|particles|text|input|audio|menu|app)/' core/* || true
    grep -HnE '#include "(files|check|scene|assets|render|particles|text|input|audio|menu|app)/' game/* || true
    grep -HnE '#include "(check|scene|assets|render|particles|text|input|audio|menu|app)/' files/* || true
    grep -HnE '#include "(scene|assets|render|particles|text|input|audio|menu|app|online|server)/' check/* || true
    grep -HnE '#include "(scene|assets|render|particles|text|input|audio|menu|app|online)/' server/* || true
    grep -HnE '#include "(game|check|scene|assets|render|particles|text|input|audio|menu|app|server)/' online/* || true
    grep -HnE '#include "(game|files|check|scene|assets|render|particles|text|input|audio|app)/' menu/* || true
    for room in $rooms_below_app; do
        if [ -d "$room" ]; then grep -HnE '#include "app/' "$room"/* || true; fi
    done
    grep -HnE '#include <(GL/|GLFW/|AL/|imgui|backends/|ft2build|SOIL/|sndfile)' core/* game/* files/* check/* server/* online/* || true
)"
if [ -n "$wrong" ]; then
    printf '%s\n' "$wrong"
    echo "lint: these includes run upward (core/ is the lowest room, then game/, files/ and check/, app/ the top),"
    echo "      or bring a window's library into a room a server links"
    exit 1
fi

case "${1:-}" in
    --changed) mapfile -t files < <(changed_files) ;;
    "") mapfile -t files < <(database_files) ;;
    -*) echo "usage: scripts/lint.sh [--changed | FILE...]" >&2; exit 2 ;;
    *) files=("$@") ;;
esac
if [ ${#files[@]} -eq 0 ]; then
    echo "lint: no changed source files: nothing to lint (all of them: scripts/lint.sh)"
    exit 0
fi

OUT="$(mktemp -d /tmp/vortball-lint.XXXXXX)"
trap 'rm -rf "$OUT"' EXIT
start=$SECONDS
echo "lint: ${#files[@]} files with $("$tidy" --version | sed -n 's/.*LLVM version \([0-9.]*\).*/clang-tidy \1/p'), $(nproc) at a time"
# One clang-tidy per file; its output is kept whole so that parallel runs do not interleave.
# The precompiled headers are GCC's, which clang cannot read: clang-tidy reads each file with its
# own includes, from a copy of the database without them.
sed -e 's# -Winvalid-pch##g' -e 's# -include [^ ]*/cmake_pch\.hxx##g' "$BUILD/compile_commands.json" >"$OUT/compile_commands.json"
export tidy OUT
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -I{} sh -c \
    '"$tidy" -p "$OUT" --quiet --warnings-as-errors="*" "$1" >"$OUT/$(echo "$1" | tr / _).log" 2>&1 ||
     echo "$1" >>"$OUT/failed"' _ {}
elapsed=$((SECONDS - start))

if [ -s "$OUT/failed" ]; then
    cat "$OUT"/*.log | grep -v '^[0-9]* warnings\? \(and [0-9]* errors\? \)\?generated\.$' |
        grep -v '^Suppressed [0-9]* warnings' | grep -v '^Use -header-filter' | grep -v '^$' || true
    # A header's finding shows once per file that includes it; counted once.
    findings="$(cat "$OUT"/*.log | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sort -u | wc -l)"
    echo "lint: $findings findings in $(sort -u "$OUT/failed" | wc -l) of ${#files[@]} files, ${elapsed} s"
    exit 1
fi
echo "lint: no findings in ${#files[@]} files, ${elapsed} s"
