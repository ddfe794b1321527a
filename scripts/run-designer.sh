#!/usr/bin/env bash
# Builds the designer PyssloArkivDesign (installing the Debian packages that
# building and running it need, when missing) and starts it, passing on the
# arguments, e.g. a database file:
#   bash scripts/run-designer.sh [fil.pyk]
# It builds in out/designer, without tests and benchmarks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/packages.sh" designer
build="$root/out/designer"
mkdir -p "$build"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPYSSLO_TESTS=OFF -DPYSSLO_BENCH=OFF "${launcher[@]}" \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
fi
cmake --build "$build" --target PyssloArkivDesign
exec "$build/bin/PyssloArkivDesign" "$@"
