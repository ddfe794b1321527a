#!/usr/bin/env bash
# Builds the designer PyssloArkivDesign (installing missing Debian packages
# first) and starts it, passing on the arguments, e.g. a database file:
#   bash scripts/run-designer.sh [fil.pyk]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/packages.sh"
build="$root/out/build"
mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
fi
cmake --build "$build" --target PyssloArkivDesign
exec "$build/bin/PyssloArkivDesign" "$@"
