#!/usr/bin/env bash
# The symbols file of the library package, made from a built library:
#   bash packaging/symbols.sh LIBRARY VERSION [--check]
# prints the symbols file that packaging/libpyssloarkiv1.symbols should be:
# the symbols it already lists keep their versions, new ones get VERSION.
# With --check it prints the difference instead and fails when there is
# one (a symbol gone or new), so the file is brought up to date on purpose.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lib=$(readlink -f "$1")
version=$2
fil="$root/packaging/libpyssloarkiv1.symbols"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
mkdir -p "$tmp/debian" "$tmp/pkg/usr/lib/$multiarch"
cp -a "$lib" "$tmp/pkg/usr/lib/$multiarch/$(objdump -p "$lib" | awk '/SONAME/ {print $2}')"
printf 'Source: pyssloarkiv\n\nPackage: libpyssloarkiv1\nArchitecture: any\n' \
  >"$tmp/debian/control"
cd "$tmp"
if [ "${3:-}" = --check ]; then
  dpkg-gensymbols -plibpyssloarkiv1 -v"$version" -Ppkg -I"$fil" \
    -O"$tmp/ny" -c4 2>&1
else
  dpkg-gensymbols -q -plibpyssloarkiv1 -v"$version" -Ppkg -I"$fil" -O"$tmp/ny" \
    -c0
  cat "$tmp/ny"
fi
