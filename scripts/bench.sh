#!/usr/bin/env bash
# Builds and runs the benchmarks; the million-row table is generated once into
# $KESTREL_BENCH_DIR (default /tmp/kestrel-bench), and once into the private server of
# build/pg-bench for the server benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
# The server benchmarks get a private server whose data outlives the run (generated once).
pgdir=$(pwd)/build/pg-bench
scripts/pg-test-server.sh keep "$pgdir" >/dev/null
trap 'scripts/pg-test-server.sh halt "$pgdir"' EXIT
if [ -f "$pgdir/ready" ]; then
  export KESTREL_BENCH_PG="postgresql:///kestrel_test?host=$pgdir&user=kestrel"
fi
for b in build/bench/*_bench; do
  echo "== $b"
  QT_QPA_PLATFORM=offscreen "$b" "$@"
done
