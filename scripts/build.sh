#!/usr/bin/env bash
# Configures and builds the whole tree into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache, when present, keeps the objects of every tree on this machine (each work tree and CI
# build the same sources).
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${KESTREL_BUILD_TYPE:-RelWithDebInfo}" \
    -DKESTREL_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build --parallel "$(nproc)"
