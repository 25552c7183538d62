#!/usr/bin/env bash
# Checks that every package the build finds comes from a package scripts/deps.sh installs, or
# from one of their dependencies: a package found only because it happens to be on this machine
# would be missing on a fresh one, and the build would break there.
#
# It configures the tree into a scratch directory, so no earlier cache hides a package, then
# asks dpkg which package owns every CMake config file, every library and program the cache
# names and every pkg-config module, and compares with the dependency closure of deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! cmake -S . -B "$scratch" -G Ninja >"$scratch/configure.log" 2>&1; then
  cat "$scratch/configure.log" >&2
  echo "check-deps: the configure step failed" >&2
  exit 1
fi
cache="$scratch/CMakeCache.txt"

# The packages deps.sh names, read from the script itself so the two never drift apart.
mapfile -t wanted < <(sed -n '/^packages=(/,/^)/p' scripts/deps.sh | sed '1d;$d' | tr ' ' '\n' | sed '/^$/d')

# Everything they pull in: the package names apt lists as installed dependencies.
allowed=$(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances "${wanted[@]}" 2>/dev/null |
  sed -n -e 's/^\([a-z0-9][^ ]*\)$/\1/p' -e 's/^ *|\{0,1\}\(Pre\)\{0,1\}Depends: \([^ <]*\)$/\2/p' |
  sed 's/:.*$//' | sort -u)

files=()
# CMake packages: the config file in every <Name>_DIR the cache records.
while IFS= read -r dir; do
  for f in "$dir"/*Config.cmake "$dir"/*-config.cmake; do
    [ -e "$f" ] && files+=("$f")
  done
done < <(sed -n 's/^[A-Za-z0-9_]*_DIR:PATH=\(\/.*\)$/\1/p' "$cache")
# Libraries, headers and programs found by find_library/find_path/find_program.
while IFS= read -r f; do
  [ -e "$f" ] && files+=("$f")
done < <(sed -n -e 's/^[A-Za-z0-9_]*:FILEPATH=\(\/.*\)$/\1/p' "$cache")
# pkg-config modules.
while IFS= read -r module; do
  pc=$(pkg-config --path "$module") && files+=("$pc")
done < <(sed -n 's/^[A-Za-z0-9_]*_MODULE_NAME:INTERNAL=\(..*\)$/\1/p' "$cache")

owner() {
  local f=$1 real
  real=$(readlink -f "$f")
  for candidate in "$f" "$real" "${real#/usr}"; do
    if out=$(dpkg -S "$candidate" 2>/dev/null); then
      # "pkg:arch, other:arch: /path" -> first package, without its architecture
      echo "${out%%: /*}" | tr ',' '\n' | sed 's/^ *//; s/:.*$//' | head -n1
      return 0
    fi
  done
  return 1
}

status=0
checked=0
for f in "${files[@]}"; do
  checked=$((checked + 1))
  if ! pkg=$(owner "$f"); then
    echo "check-deps: $f belongs to no Debian package" >&2
    status=1
    continue
  fi
  if ! grep -qxF "$pkg" <<<"$allowed"; then
    echo "check-deps: $f comes from $pkg, which scripts/deps.sh does not install" >&2
    status=1
  fi
done

if [ "$status" -eq 0 ]; then
  echo "check-deps: all $checked files the build finds come from scripts/deps.sh"
fi
exit "$status"
