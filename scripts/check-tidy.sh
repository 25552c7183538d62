#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy, every finding an error) over every .cpp of src/
# that the build compiles, several at a time, and fails listing the findings.
#
#   scripts/check-tidy.sh [build folder] [tree]     the tree holding src/ (the repository by
#                                                   default) and its build folder (tree/build)
#
# Run it after the build: clang-tidy reads the compile commands of the build folder
# (compile_commands.json) and needs what the build generates (the moc files, data/names.h).
# Generated sources (moc, under the build folder) are not checked; findings in our own headers
# under src/ are, once each.
set -euo pipefail
build=$(realpath -m "${1:-build}")
cd "${2:-$(dirname "$0")/..}"
root=$(pwd)
[[ -n "${1:-}" ]] || build=$root/build

SKIP=(
)

if ! command -v clang-tidy >/dev/null; then
    echo "check-tidy: clang-tidy is not installed (scripts/deps.sh installs it)" >&2
    exit 2
fi
if [[ ! -f "$build/compile_commands.json" || ! -f "$build/generated/data/names.h" ]]; then
    echo "check-tidy: $build holds no finished build (run scripts/build.sh first)" >&2
    exit 2
fi

skipped() { # path relative to the root -> true when it is on the SKIP list
    local p
    for p in "${SKIP[@]}"; do
        # shellcheck disable=SC2053 # the entries are patterns
        [[ "$1" == $p ]] && return 0
    done
    return 1
}

# The .cpp files of src/ in the compile commands (CMake writes one "file" line an entry), each
# once: a file two targets compile is checked with the first command.
mapfile -t all < <(sed -n 's/^  "file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
    grep -E "^$root/src/.*\.cpp$" | awk '!seen[$0]++')
files=()
for f in "${all[@]}"; do
    skipped "${f#"$root/"}" || files+=("$f")
done
if ((${#files[@]} == 0)); then
    echo "check-tidy: no sources of src/ in $build/compile_commands.json" >&2
    exit 2
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export build out root
# One clang-tidy per file; its output goes to a file of its own, and its exit status into the
# name of a second file, so that the findings are read once all are done.
printf '%s\0' "${files[@]}" |
    xargs -0 -r -P "$(nproc)" -n 1 sh -c '
        log="$out/$(printf "%s" "${1#"$root/"}" | tr / _)"
        clang-tidy -p "$build" --quiet --header-filter="^$root/src/" "$1" >"$log" 2>&1 || echo "$1" >"$log.failed"
        exit 0' check-tidy

# A finding is a block that starts with "file:line:col: warning|error:" and runs until the
# next such line. The same finding in a header comes from every file that includes it and is
# shown once; findings in skipped files are left out. A clang-tidy that failed without a
# finding (it crashed, or could not read the file) fails the check with its output.
status=0
for failed in "$out"/*.failed; do
    [[ -e "$failed" ]] || continue
    log=${failed%.failed}
    if ! grep -qE '^[^ :]+:[0-9]+:[0-9]+: (warning|error):' "$log"; then
        echo "check-tidy: clang-tidy failed on $(cat "$failed" || true) (${log##*/}):"
        cat "$log"
        status=1
    fi
done
count=0
while IFS= read -r -d '' block; do
    rel=${block%%$'\t'*}
    skipped "$rel" && continue
    printf '%s' "${block#*$'\t'}"
    count=$((count + 1))
done < <(find "$out" -type f ! -name '*.failed' -print0 | sort -z | xargs -0 -r awk -v root="$root/" '
    function flush() { if (key != "" && !(key in seen)) { seen[key] = 1; printf "%s\t%s%c", rel, text, 0 } }
    FNR == 1 { flush(); key = "" }
    /^[^ :]+:[0-9]+:[0-9]+: (warning|error):/ {
        flush()
        file = substr($0, 1, index($0, ":") - 1)
        rel = index(file, root) == 1 ? substr(file, length(root) + 1) : file
        key = $0
        text = ""
    }
    /^[0-9]+ (warning|error)s? generated\.$/ || /^Error while processing / { next }
    key != "" { text = text $0 "\n" }
    END { flush() }')
if ((count > 0)); then
    echo "check-tidy: $count finding(s) in src/ (.clang-tidy lists the checks)"
    status=1
fi
if ((status == 0)); then
    echo "check-tidy: ${#files[@]} files of src/ without findings"
fi
exit "$status"
