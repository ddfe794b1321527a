#!/usr/bin/env bash
# Installs the Debian packages that building needs, when missing:
#   bash scripts/packages.sh designer   building and running the designer
#   bash scripts/packages.sh            that, and what every test, benchmark,
#                                       fuzz run and the package check need
set -euo pipefail
# Building and running the designer.
designer_packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl-dev
  qt6-translations-l10n)
# Tests, benchmarks, fuzzing and the install and package check (cpack needs
# file and readelf; the check man, update-mime-database and gio).
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev
  libbenchmark-dev libsqlite3-dev sqlite3 xvfb xauth xdotool gzip ccache
  dpkg-dev pkg-config lintian desktop-file-utils postgresql
  file binutils man-db shared-mime-info libglib2.0-bin)
packages=("${designer_packages[@]}")
[ "${1:-}" = designer ] || packages+=("${test_packages[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  # Never waits for a password: CI runs without a terminal.
  [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
  $sudo apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends "${missing[@]}" </dev/null
fi
