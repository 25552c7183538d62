#!/usr/bin/env bash
# Fails, listing them, when clang-format (with the repository's .clang-format) would change any
# tracked C++ file. `--fix` formats those files instead.
#
#   scripts/check-format.sh [--fix] [tree]     the git tree to check; the repository by default
set -euo pipefail

fix=false
if [[ "${1:-}" == "--fix" ]]; then
    fix=true
    shift
fi
if [[ $# -gt 1 ]]; then
    echo "usage: scripts/check-format.sh [--fix] [tree]" >&2
    exit 2
fi
cd "${1:-$(dirname "$0")/..}"

if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is not installed (scripts/deps.sh installs it)" >&2
    exit 2
fi

# One clang-format per file, several at a time; each prints its file's name when the
# formatted text differs from what is on disk.
mapfile -t unformatted < <(
    git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' |
        xargs -0 -r -P "$(nproc)" -n 8 sh -c '
            for f in "$@"; do
                [ -f "$f" ] || continue
                clang-format --style=file "$f" | cmp -s - "$f" || printf "%s\n" "$f"
            done' check-format |
        sort
)

if ((${#unformatted[@]} == 0)); then
    exit 0
fi
if $fix; then
    clang-format -i --style=file "${unformatted[@]}"
    printf 'formatted: %s\n' "${unformatted[@]}"
    exit 0
fi
echo "clang-format would change these files (scripts/check-format.sh --fix formats them):"
printf '  %s\n' "${unformatted[@]}"
exit 1
