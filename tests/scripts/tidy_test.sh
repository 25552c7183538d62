#!/usr/bin/env bash
# scripts/check-tidy.sh over a small tree and its compile commands: clean sources pass, a
# finding fails the check and is named, a finding in a header two sources include is named
# once, a generated source under the build folder is not looked at.
set -euo pipefail
check=$1
config=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src" "$tree/build/generated/data" "$tree/build/gen"
cp "$config" "$tree/.clang-tidy"
: >"$tree/build/generated/data/names.h"
printf 'int good(int a)\n{\n    return a;\n}\n' >"$tree/src/good.cpp"
printf '#include "shared.h"\nint one(int a)\n{\n    return twice(a);\n}\n' >"$tree/src/one.cpp"
printf '#include "shared.h"\nint two(int a)\n{\n    return twice(a) + 1;\n}\n' >"$tree/src/two.cpp"
printf 'inline int twice(int a)\n{\n    return a * 2;\n}\n' >"$tree/src/shared.h"
# A generated file with a finding: an empty if (bugprone-suspicious-semicolon).
printf 'int gen(int a)\n{\n    if (a > 0);\n    return a;\n}\n' >"$tree/build/gen/moc_gen.cpp"
commands() {
    local sep="" f
    echo "["
    for f in "$@"; do
        printf '%s{\n  "directory": "%s",\n  "command": "c++ -std=c++20 -c %s",\n  "file": "%s"\n}' \
            "$sep" "$tree/build" "$f" "$f"
        sep=$',\n'
    done
    printf '\n]\n'
}
commands "$tree/build/gen/moc_gen.cpp" "$tree/src/good.cpp" "$tree/src/one.cpp" "$tree/src/two.cpp" \
    >"$tree/build/compile_commands.json"

if ! out=$("$check" "$tree/build" "$tree"); then
    printf 'clean sources failed:\n%s\n' "$out"
    exit 1
fi
if [[ "$out" != "check-tidy: 3 files of src/ without findings" ]]; then
    printf 'unexpected output on clean sources:\n%s\n' "$out"
    exit 1
fi

# The same empty if in the shared header and in one source.
printf 'inline int twice(int a)\n{\n    if (a > 0);\n    return a * 2;\n}\n' >"$tree/src/shared.h"
printf 'int good(int a)\n{\n    if (a > 1);\n    return a;\n}\n' >"$tree/src/good.cpp"
if out=$("$check" "$tree/build" "$tree"); then
    printf 'findings went through:\n%s\n' "$out"
    exit 1
fi
for where in "src/shared.h:3:15" "src/good.cpp:3:15"; do
    n=$(grep -c "^$tree/$where: .*\[bugprone-suspicious-semicolon" <<<"$out" || true)
    if [[ "$n" != 1 ]]; then
        printf 'expected the finding at %s once, got it %s times:\n%s\n' "$where" "$n" "$out"
        exit 1
    fi
done
if grep -q "moc_gen.cpp" <<<"$out" || ! grep -q "^check-tidy: 2 finding(s) in src/" <<<"$out"; then
    printf 'unexpected findings:\n%s\n' "$out"
    exit 1
fi
echo "check-tidy: self-test passed"
