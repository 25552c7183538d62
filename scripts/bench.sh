#!/usr/bin/env bash
# Builds and runs the benchmarks; the million-row table is generated once into
# $KESTREL_BENCH_DIR (default /tmp/kestrel-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
for b in build/bench/*_bench; do
  echo "== $b"
  QT_QPA_PLATFORM=offscreen "$b" "$@"
done
