#!/usr/bin/env bash
# Checks what a user gets from a build folder (default out/build):
# - the build folder's programs search no folder but their own libraries'
#   (no empty RUNPATH entries), and are hardened (PIE, relro, bindnow);
# - `cmake --install` into a temporary prefix gives the headers, both engine
#   libraries, pyk with its manual page and completion, the CMake package and
#   the .pc file; the shared library exports only the public interface, and
#   packaging/libpyssloarkiv1.symbols lists exactly what it exports;
# - the consumer in examples/ builds with find_package against that prefix
#   (shared and static) and once more through pkg-config, and runs; the
#   installed tree still works after it has been moved;
# - `cpack -G DEB` gives the packages libpyssloarkiv1, libpyssloarkiv-dev,
#   pyk (no Qt) and pyssloarkiv-designer with the expected files and
#   dependencies; lintian --pedantic reports no errors and no warnings but
#   initial-upload-closes-no-bugs;
# - unpacked together into a temporary root (dpkg -x): the examples build
#   against it and run, pyk runs (--version, -V) and its bash completion
#   works, the designer starts, and the MIME type knows a database by its
#   first bytes.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/out/build}" && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fel=0
fail() { echo "FEL: $*"; fel=1; }
run() { "$@" >"$tmp/logg" 2>&1 || { cat "$tmp/logg"; fail "$*"; return 1; }; }
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# runpath_ok FILE: no empty RUNPATH entries (the current folder) and nothing
# relative but $ORIGIN.
runpath_ok() {
  local rp d
  rp=$(readelf -d "$1" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ -z "$rp" ] && return 0
  if [[ $rp == *: || $rp == :* || $rp == *::* ]]; then
    fail "$1: RUNPATH '$rp' har tomma poster"
    return 1
  fi
  IFS=: read -ra dirs <<<"$rp"
  for d in "${dirs[@]}"; do
    # shellcheck disable=SC2016
    [[ $d == /* || $d == '$ORIGIN'* ]] || fail "$1: RUNPATH-posten '$d' är relativ"
  done
}
# hardened FILE: PIE (programs), relro and bindnow.
hardened() {
  local dyn
  dyn=$(readelf -d "$1")
  readelf -lW "$1" | grep -q GNU_RELRO || fail "$1: saknar relro"
  grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dyn" || fail "$1: saknar bindnow"
  if [ "${2:-}" = program ]; then
    grep -q 'PIE' <<<"$dyn" || fail "$1: är inte PIE"
  fi
}

# --- The build folder ----------------------------------------------------------
for f in "$build"/bin/pyk "$build"/bin/PyssloArkivDesign; do
  [ -e "$f" ] || continue
  runpath_ok "$f"
  hardened "$f" program
done
readelf -d "$build/bin/pyk" | grep RUNPATH

# --- Install into a temporary prefix ----------------------------------------
prefix="$tmp/prefix"
run cmake --install "$build" --prefix "$prefix" || exit 1
libdir=$(cd "$prefix" && dirname lib/*/libpyssloarkiv.so.1)
for f in include/pyssloarkiv/pyssloarkiv.h include/pyssloarkiv/export.h \
    "$libdir/libpyssloarkiv.so.1" "$libdir/libpyssloarkiv.so" \
    "$libdir/libpyssloarkiv.a" "$libdir/cmake/PyssloArkiv/PyssloArkivConfig.cmake" \
    "$libdir/cmake/PyssloArkiv/PyssloArkivConfigVersion.cmake" \
    "$libdir/pkgconfig/pyssloarkiv.pc" bin/pyk share/man/man1/pyk.1.gz \
    share/bash-completion/completions/pyk; do
  [ -e "$prefix/$f" ] || fail "installerades inte: $f"
done

# Only the public interface (namespace pyssloarkiv, and only exported
# classes there) leaves the shared library, and the symbols file lists it.
nm -DC --defined-only "$prefix/$libdir/libpyssloarkiv.so.1" | cut -d' ' -f3- \
  | grep -vE '^(PYSSLOARKIV_1|PYSSLOARKIV_C_1|pyk_[a-z_]+|((typeinfo( name)?|vtable) for )?pyssloarkiv::(PyssloArkiv|PlatformServices|TerminalPlatform|Installningar|SkapaPyssloArkiv|LasHallarenBorta|LasAnvandsNu|SkapaTempfil|TaBortOvergivnaTempfiler|DefaultAnswer|TillCp1252|FranCp1252|TillGemener)\b)' \
  >"$tmp/interna"
[ -s "$tmp/interna" ] && { cat "$tmp/interna"; fail "interna symboler exporteras"; }
bash "$root/packaging/symbols.sh" "$prefix/$libdir/libpyssloarkiv.so.1" \
  "$version" --check >"$tmp/symboler" 2>&1 \
  || { cat "$tmp/symboler"; fail "packaging/libpyssloarkiv1.symbols stämmer inte med biblioteket (ny fil: bash packaging/symbols.sh LIB $version)"; }

# --- The consumer ------------------------------------------------------------
# examples_against PREFIX NAME: the C++ example (and the C one, when there is
# one) built with CMake against PREFIX and through pkg-config, and run.
examples_against() {
  local pre=$1 namn=$2 lib
  lib=$(cd "$pre" && dirname lib/*/libpyssloarkiv.so.1)
  local ut="$tmp/exempel-$namn"
  run cmake -S "$root/examples" -B "$ut" -G Ninja \
    -DCMAKE_PREFIX_PATH="$pre" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    && run cmake --build "$ut" \
    && for prog in kunder kunder_statisk; do
         run "$ut/$prog" "$tmp/$namn-$prog.pyk" && cat "$tmp/logg"
       done
  PKG_CONFIG_PATH="$pre/$lib/pkgconfig" pkg-config --cflags --libs pyssloarkiv \
    >"$tmp/pc" || fail "pkg-config pyssloarkiv ($namn)"
  # shellcheck disable=SC2046
  run c++ -std=c++20 -Wall -Wextra -Werror -o "$ut/kunder_pc" "$root/examples/kunder.cc" \
      $(cat "$tmp/pc") -Wl,-rpath,"$pre/$lib" \
    && run "$ut/kunder_pc" "$tmp/$namn-pc.pyk"
  if [ -d "$root/examples/c" ]; then
    run cmake -S "$root/examples/c" -B "$ut-c" -G Ninja \
      -DCMAKE_PREFIX_PATH="$pre" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
      && run cmake --build "$ut-c" \
      && for prog in "$ut-c"/*; do
           if [ -f "$prog" ] && [ -x "$prog" ]; then
             run "$prog" "$tmp/$namn-c.pyk" && cat "$tmp/logg"
           fi
         done
  fi
}
examples_against "$prefix" prefix

# --- A moved tree -------------------------------------------------------------
mv "$prefix" "$tmp/flyttad"
run env -u LD_LIBRARY_PATH "$tmp/flyttad/bin/pyk" --version

# --- The Debian packages -------------------------------------------------------
run cpack -G DEB -B "$tmp/deb" --config "$build/CPackConfig.cmake" || exit 1
deb() { ls "$tmp"/deb/"$1"_*.deb 2>/dev/null; }
paket=(libpyssloarkiv1 libpyssloarkiv-dev pyk)
[ -x "$build/bin/PyssloArkivDesign" ] && paket+=(pyssloarkiv-designer)
[ -n "$(deb python3-pyssloarkiv)" ] && paket+=(python3-pyssloarkiv)
for p in "${paket[@]}"; do
  [ -n "$(deb "$p")" ] || { fail "paketet $p saknas"; continue; }
  echo "paket: $(basename "$(deb "$p")"): Depends: $(dpkg-deb -f "$(deb "$p")" Depends)"
done
# has PACKAGE FILE...: the package holds these files.
has() {
  local p=$1 f
  shift
  [ -n "$(deb "$p")" ] || return
  dpkg-deb -c "$(deb "$p")" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/innehall"
  for f in "$@"; do
    grep -qx "$f" "$tmp/innehall" || fail "saknas i $p: $f"
  done
}
lib=/usr/lib/$multiarch
has libpyssloarkiv1 "$lib/libpyssloarkiv.so.1" /usr/share/doc/libpyssloarkiv1/copyright
has libpyssloarkiv-dev "$lib/libpyssloarkiv.so" "$lib/libpyssloarkiv.a" \
  "$lib/cmake/PyssloArkiv/PyssloArkivConfig.cmake" "$lib/pkgconfig/pyssloarkiv.pc" \
  /usr/include/pyssloarkiv/pyssloarkiv.h /usr/share/doc/libpyssloarkiv-dev/copyright
has pyk /usr/bin/pyk /usr/share/man/man1/pyk.1.gz \
  /usr/share/bash-completion/completions/pyk /usr/share/doc/pyk/copyright
has pyssloarkiv-designer /usr/bin/PyssloArkivDesign \
  "$lib/pyssloarkiv/libPyssloArkivMotorPlugin.so" \
  /usr/share/applications/pyssloarkiv-design.desktop \
  /usr/share/mime/packages/pyssloarkiv.xml \
  /usr/share/icons/hicolor/scalable/apps/pyssloarkiv-design.svg \
  /usr/share/man/man1/PyssloArkivDesign.1.gz /usr/share/doc/pyssloarkiv/Info.htm \
  /usr/share/doc/pyssloarkiv-designer/copyright
dpkg-deb --ctrl-tarfile "$(deb libpyssloarkiv1)" | tar t >"$tmp/styr"
for f in ./symbols ./shlibs ./triggers; do
  grep -qx "$f" "$tmp/styr" || fail "libpyssloarkiv1 saknar $f"
done
for p in "${paket[@]}"; do
  dpkg-deb --ctrl-tarfile "$(deb "$p")" | tar t | grep -E 'inst$|rm$' \
    && fail "$p har underhållsskript"
done
depends() { dpkg-deb -f "$(deb "$1")" Depends; }
grep -q 'libpyssloarkiv1 (= ' <<<"$(depends libpyssloarkiv-dev)" \
  || fail "libpyssloarkiv-dev beror inte på exakt libpyssloarkiv1"
for d in libpyssloarkiv1 libc6 libstdc++6; do
  grep -q "$d" <<<"$(depends pyk)" || fail "pyk saknar beroendet $d"
done
grep -qiE 'qt|libgl|libx' <<<"$(depends pyk)" && fail "pyk beror på Qt eller grafik"
if [ -n "$(deb pyssloarkiv-designer)" ]; then
  grep -q libqt6widgets6 <<<"$(depends pyssloarkiv-designer)" \
    || fail "designern saknar beroendet libqt6widgets6"
fi
if command -v lintian >/dev/null; then
  lintian --pedantic --tag-display-limit 0 "$tmp"/deb/*.deb >"$tmp/lintian" 2>&1
  grep -v 'running with root privileges' "$tmp/lintian"
  grep -q '^E:' "$tmp/lintian" && fail "lintian rapporterar fel"
  grep '^W:' "$tmp/lintian" | grep -v ' initial-upload-closes-no-bugs' \
    && fail "lintian varnar"
else
  fail "lintian saknas"
fi

# --- The packages unpacked together ------------------------------------------
rot="$tmp/rot"
for d in "$tmp"/deb/*.deb; do dpkg -x "$d" "$rot"; done
usr="$rot/usr"
runpath_ok "$usr/bin/pyk"
hardened "$usr/bin/pyk" program
hardened "$usr/lib/$multiarch/libpyssloarkiv.so.1"
hardened "$usr/lib/$multiarch/pyssloarkiv/libPyssloArkivMotorPlugin.so"
funnen=$(env -u LD_LIBRARY_PATH ldd "$usr/bin/pyk" \
  | sed -n 's/.*libpyssloarkiv.so.1 => \(.*\) (0x.*/\1/p')
[ "$(readlink -f "$funnen")" = "$(readlink -f "$usr/lib/$multiarch/libpyssloarkiv.so.1")" ] \
  || fail "pyk hittar inte biblioteket i paketet utan i '$funnen'"
examples_against "$usr" paket
run env -u LD_LIBRARY_PATH "$usr/bin/pyk" --version && cat "$tmp/logg"
run env -u LD_LIBRARY_PATH "$usr/bin/pyk" -V && cat "$tmp/logg"
if [ -n "$(deb python3-pyssloarkiv)" ]; then
  pymapp=$(dirname "$(find "$usr" -path '*/pyssloarkiv/__init__.py' | head -1)")
  PYTHONPATH=$(dirname "$pymapp") run python3 -c "import pyssloarkiv" \
    || fail "python3-pyssloarkiv: import pyssloarkiv"
fi
PATH="$usr/bin:$PATH" run bash "$root/tools/pyk/completion/completion_test.sh" \
  "$usr/share/bash-completion/completions/pyk" "$usr/bin/pyk" && cat "$tmp/logg"
if [ -x "$usr/bin/PyssloArkivDesign" ]; then
  run "$usr/bin/PyssloArkivDesign" --version && cat "$tmp/logg"
  man -l "$usr/share/man/man1/PyssloArkivDesign.1.gz" >/dev/null 2>&1 \
    || fail "designerns manualsida"
  command -v desktop-file-validate >/dev/null \
    && run desktop-file-validate "$usr/share/applications/pyssloarkiv-design.desktop"
  # The designer starts from the unpacked tree with its plugin, ends on
  # SIGTERM, and, with the package's share folder as the system's, finds the
  # packaged file-type association and writes nothing for the user.
  mkdir -p "$tmp/xdg" "$tmp/run"
  chmod 700 "$tmp/run"
  QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$tmp/xdg" XDG_RUNTIME_DIR="$tmp/run" \
    XDG_DATA_DIRS="$usr/share" PATH="$usr/bin:$PATH" \
    timeout --preserve-status -s TERM 5 "$usr/bin/PyssloArkivDesign" \
    >"$tmp/design.logg" 2>&1
  status=$?
  [ "$status" -eq 0 ] || { cat "$tmp/design.logg"; fail "designern startade inte ($status)"; }
  [ -z "$(ls -A "$tmp/xdg")" ] || fail "designern registrerade filtypen trots paketet"
  # A database without its extension is known by its signature.
  if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
    run update-mime-database "$usr/share/mime"
    run env -u LD_LIBRARY_PATH "$usr/bin/pyk" --quiet create "$tmp/magi.pyk"
    mv "$tmp/magi.pyk" "$tmp/magi.dat"
    typ=$(XDG_DATA_HOME="$tmp/xdg" XDG_DATA_DIRS="$usr/share" \
      gio info -a standard::content-type "$tmp/magi.dat" 2>/dev/null \
      | sed -n 's/.*content-type: //p')
    [ "$typ" = application/x-pysslo-pyk ] \
      || fail "MIME-typen känner inte igen databasen ($typ)"
  fi
fi
((fel)) && exit 1
echo "installation och paket: OK"
