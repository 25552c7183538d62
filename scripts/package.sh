#!/usr/bin/env bash
# Builds the Debian package kestrel_<version>_<arch>.deb (cpack -G DEB) from the build in build/,
# which it brings up to date first, into build/package/, and prints the package's path.
# scripts/check-package.sh then checks it. The version is project(VERSION) in CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
rm -f build/package/kestrel_*.deb
(cd build && cpack -G DEB --config CPackConfig.cmake) >&2
debs=(build/package/kestrel_*.deb)
[ -e "${debs[0]}" ] || { echo "cpack made no package in build/package" >&2; exit 1; }
echo "${debs[0]}"
