#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Safe to run repeatedly: it asks apt only for what is missing.
set -euo pipefail

# postgresql brings the server's contrib modules too (pg_trgm, which the search indexes of a
# server store need; other distributions package them as postgresql-contrib).
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl1-mesa-dev libglu1-mesa-dev
  qt6-translations-l10n
  libsqlite3-dev sqlite3 libpq-dev postgresql libsodium-dev libbenchmark-dev pxlib-dev
  fonts-dejavu-core poppler-utils xvfb xauth arj clang-format clang-tidy ccache
  qt6-qpa-plugins dpkg-dev fakeroot file lintian desktop-file-utils librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
