#!/usr/bin/env bash
# Configures and builds the whole tree into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${KESTREL_BUILD_TYPE:-RelWithDebInfo}" \
    -DKESTREL_WERROR=ON >/dev/null
cmake --build build --parallel "$(nproc)"
