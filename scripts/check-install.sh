#!/usr/bin/env bash
# Checks what a user gets from a build folder (default out/build):
# - `cmake --install` into a temporary prefix gives the headers, both engine
#   libraries, pyk with its manual page, the CMake package and the .pc file;
#   the shared library exports only the public interface;
# - the consumer in examples/ builds with find_package against that prefix
#   (shared and static) and once more through pkg-config, and runs;
# - the installed tree still works after it has been moved;
# - `cpack -G DEB` gives a package with the expected files and dependencies,
#   whose pyk and designer start from the unpacked package, and on which
#   lintian reports no errors (its warnings are shown).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/out/build}" && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fel=0
fail() { echo "FEL: $*"; fel=1; }
run() { "$@" >"$tmp/logg" 2>&1 || { cat "$tmp/logg"; fail "$*"; return 1; }; }

# --- Install into a temporary prefix ----------------------------------------
prefix="$tmp/prefix"
run cmake --install "$build" --prefix "$prefix" || exit 1
libdir=$(cd "$prefix" && ls -d lib/*/libpyssloarkiv.so.1 | xargs dirname)
for f in include/pyssloarkiv/pyssloarkiv.h include/pyssloarkiv/export.h \
    "$libdir/libpyssloarkiv.so.1" "$libdir/libpyssloarkiv.so" \
    "$libdir/libpyssloarkiv.a" "$libdir/cmake/PyssloArkiv/PyssloArkivConfig.cmake" \
    "$libdir/cmake/PyssloArkiv/PyssloArkivConfigVersion.cmake" \
    "$libdir/pkgconfig/pyssloarkiv.pc" bin/pyk share/man/man1/pyk.1.gz; do
  [ -e "$prefix/$f" ] || fail "installerades inte: $f"
done

# Only the public interface (namespace pyssloarkiv, and only exported
# classes there) leaves the shared library.
nm -DC --defined-only "$prefix/$libdir/libpyssloarkiv.so.1" | cut -d' ' -f3- \
  | grep -vE '^(PYSSLOARKIV_1|((typeinfo( name)?|vtable) for )?pyssloarkiv::(PyssloArkiv|PlatformServices|TerminalPlatform|Installningar|SkapaPyssloArkiv|LasHallarenBorta|DefaultAnswer|TillCp1252|FranCp1252|TillGemener)\b)' \
  >"$tmp/interna"
[ -s "$tmp/interna" ] && { cat "$tmp/interna"; fail "interna symboler exporteras"; }

# --- The consumer ------------------------------------------------------------
exempel="$tmp/exempel"
run cmake -S "$root/examples" -B "$exempel" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  && run cmake --build "$exempel" \
  && for prog in kunder kunder_statisk; do
       run "$exempel/$prog" "$tmp/$prog.pyk" && cat "$tmp/logg"
     done
PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs pyssloarkiv \
  >"$tmp/pc" || fail "pkg-config pyssloarkiv"
# shellcheck disable=SC2046
run c++ -std=c++20 -Wall -Wextra -Werror -o "$tmp/kunder_pc" "$root/examples/kunder.cc" \
    $(cat "$tmp/pc") -Wl,-rpath,"$prefix/$libdir" \
  && run "$tmp/kunder_pc" "$tmp/pc.pyk"

# --- A moved tree -------------------------------------------------------------
mv "$prefix" "$tmp/flyttad"
run env -u LD_LIBRARY_PATH "$tmp/flyttad/bin/pyk" --version

# --- The Debian package --------------------------------------------------------
run cpack -G DEB -B "$tmp/deb" --config "$build/CPackConfig.cmake" || exit 1
deb=$(ls "$tmp"/deb/*.deb)
echo "paket: $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/innehall"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for f in /usr/bin/pyk /usr/bin/PyssloArkivDesign \
    /usr/lib/$multiarch/pyssloarkiv/libPyssloArkivMotorPlugin.so \
    /usr/lib/$multiarch/libpyssloarkiv.so.1 /usr/lib/$multiarch/libpyssloarkiv.a \
    /usr/lib/$multiarch/cmake/PyssloArkiv/PyssloArkivConfig.cmake \
    /usr/lib/$multiarch/pkgconfig/pyssloarkiv.pc \
    /usr/include/pyssloarkiv/pyssloarkiv.h \
    /usr/share/applications/pyssloarkiv-design.desktop \
    /usr/share/mime/packages/pyssloarkiv.xml \
    /usr/share/icons/hicolor/scalable/apps/pyssloarkiv-design.svg \
    /usr/share/man/man1/pyk.1.gz /usr/share/doc/pyssloarkiv/Info.htm \
    /usr/share/doc/pyssloarkiv/copyright; do
  grep -qx "$f" "$tmp/innehall" || fail "saknas i paketet: $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libc6 libstdc++6 libqt6widgets6; do
  grep -q "$d" <<<"$depends" || fail "beroendet $d saknas"
done
dpkg-deb -x "$deb" "$tmp/uppackat"
run "$tmp/uppackat/usr/bin/pyk" --version && cat "$tmp/logg"
run "$tmp/uppackat/usr/bin/PyssloArkivDesign" --version && cat "$tmp/logg"
# The designer starts from the unpacked tree with its plugin, ends on
# SIGTERM, and, with the package's share folder as the system's, finds the
# packaged file-type association and writes nothing for the user.
uppackat="$tmp/uppackat/usr"
mkdir -p "$tmp/xdg" "$tmp/run"
chmod 700 "$tmp/run"
QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$tmp/xdg" XDG_RUNTIME_DIR="$tmp/run" \
  XDG_DATA_DIRS="$uppackat/share" PATH="$uppackat/bin:$PATH" \
  timeout --preserve-status -s TERM 5 "$uppackat/bin/PyssloArkivDesign" \
  >"$tmp/design.logg" 2>&1
status=$?
[ "$status" -eq 0 ] || { cat "$tmp/design.logg"; fail "designern startade inte ($status)"; }
[ -z "$(ls -A "$tmp/xdg")" ] || fail "designern registrerade filtypen trots paketet"
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>&1
  cat "$tmp/lintian"
  grep -q '^E:' "$tmp/lintian" && fail "lintian rapporterar fel"
else
  fail "lintian saknas"
fi
((fel)) && exit 1
echo "installation och paket: OK"
