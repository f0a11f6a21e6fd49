#!/usr/bin/env bash
# Formats the C++ sources with .clang-format; --check only reports the files it would change.
#
#   scripts/format.sh           rewrites every file that is not formatted
#   scripts/format.sh --check   status 1 and the list of such files; changes nothing
#
# Formatting depends on clang-format's version: the style is fixed for Debian's clang-format 14,
# and any other version is refused rather than trusted.
set -euo pipefail
VORTBALL_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$VORTBALL_ROOT"

check=0
case "${1:-}" in
    "") ;;
    --check) check=1 ;;
    *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

formatter=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then formatter="$candidate"; break; fi
done
if [ -z "$formatter" ]; then
    echo "format: clang-format is missing: install the Debian package clang-format (version 14)" >&2
    exit 1
fi
if ! "$formatter" --version | grep -q 'version 14\.'; then
    echo "format: $("$formatter" --version) is not version 14, whose output .clang-format fixes" >&2
    exit 1
fi

# The tracked sources, or in a tree without git every source outside the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . \( -path './build*' -o -path './.git' \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "format: no C++ sources found in $VORTBALL_ROOT" >&2
    exit 1
fi

if [ $check -eq 0 ]; then
    "$formatter" -i -- "${files[@]}"
    echo "format: ${#files[@]} files formatted"
    exit 0
fi

# One run over all files; each finding names its file first ("file:line:col: warning: ...").
status=0
report="$("$formatter" --dry-run -- "${files[@]}" 2>&1)" || status=$?
mapfile -t unformatted < <(printf '%s\n' "$report" |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
# clang-format failing by itself (a broken .clang-format, an unreadable file) is no pass.
if [ $status -ne 0 ]; then
    printf '%s\n' "$report" | grep -v 'code should be clang-formatted' | head -20 >&2
    echo "format: clang-format failed (status $status)" >&2
    exit 1
fi
if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'format: not formatted: %s\n' "${unformatted[@]}"
    echo "format: ${#unformatted[@]} of ${#files[@]} files are not formatted; fix them with: scripts/format.sh"
    exit 1
fi
echo "format: all ${#files[@]} files formatted"
