#!/usr/bin/env bash
# scripts/check-format.sh over a small git tree: formatted files pass, a file clang-format would
# change is named, an untracked one is not looked at, and --fix formats what was named.
set -euo pipefail
check=$1
style=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
git init -q .
cp "$style" .clang-format
printf 'int f(int a)\n{\n    return a;\n}\n' >good.cpp
printf 'int  g( int a ){return a;}\n' >bad.cpp
printf 'int  h( int a ){return a;}\n' >untracked.cpp
git add .clang-format good.cpp bad.cpp

if out=$("$check" "$tree"); then
    echo "an unformatted file went through"
    exit 1
fi
expected='clang-format would change these files (scripts/check-format.sh --fix formats them):
  bad.cpp'
if [[ "$out" != "$expected" ]]; then
    printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$out"
    exit 1
fi
"$check" --fix "$tree" >/dev/null
if ! out=$("$check" "$tree"); then
    printf 'still unformatted after --fix:\n%s\n' "$out"
    exit 1
fi
