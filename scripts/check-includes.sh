#!/usr/bin/env bash
# Checks the include rules between the tree's parts and prints every breach:
# - nothing under engine/core includes Qt;
# - engine/core's production code never includes test support (its
#   testing/ folder, or engine/testing);
# - tools/ and designer/ include no engine header but the public ones
#   (engine/include), the test support's (engine/testing) and the plugin
#   loader's (engine/qt/motor_laddare.h, motor_plugin_granssnitt.h);
# - no two folders of engine/core include each other, directly or round a
#   loop, and no two files (a .cc and its .h count as one) do either.
# Includes are found as the compiler finds them: beside the including file,
# then in the include folders. Exits 1 when a rule is broken.
# Usage: bash scripts/check-includes.sh [ROOT]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 1
core=engine/core
include_dirs=(engine/core engine/include engine/testing engine/qt)
loader="engine/qt/motor_laddare.h engine/qt/motor_plugin_granssnitt.h"
broken=0
breach() {
  echo "include rule broken: $*"
  broken=1
}

# The includes of the files named on standard input, as
# "file<TAB>kind<TAB>included" lines; kind is " for "..." and < for <...>.
includes() {
  xargs -r grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' \
    | sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]$/\t\1\t\2/'
}

# Source files of a folder; with "production", without tests and testing/.
sources() {  # folder [production]
  if [ "${2:-}" = production ]; then
    find "$1" \( -name '*.cc' -o -name '*.h' \) ! -name '*_test.cc' \
      ! -path "$core/testing/*"
  else
    find "$1" \( -name '*.cc' -o -name '*.h' \)
  fi
}

# The path, relative to the root, of the file an include names, or "" when
# it is none of the tree's engine files: beside the includer (quoted only),
# then in the engine's include folders.
resolve() {  # file kind included
  local candidate
  if [ "$2" = '"' ] && [ -f "${1%/*}/$3" ]; then
    realpath -m -s --relative-to=. "${1%/*}/$3"
    return
  fi
  for dir in "${include_dirs[@]}"; do
    candidate="$dir/$3"
    if [ -f "$candidate" ]; then
      realpath -m -s --relative-to=. "$candidate"
      return
    fi
  done
}

# Reports the loop tsort finds among "from to" edges on standard input.
loops() {  # what
  local out
  out=$(tsort 2>&1 >/dev/null | grep -v 'input contains a loop')
  [ -z "$out" ] || breach "$1 include each other: $(echo "$out" | sed 's/^tsort: //' | tr '\n' ' ')"
}

# 1. No Qt in the engine core.
while IFS= read -r hit; do
  breach "$hit (the engine core uses no Qt)"
done < <(sources "$core" | xargs grep -nE \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q[A-Za-z]+(/[^>]*)?>')

# 2. Core production code includes no test support; 4. its include graph.
edges=()
while IFS=$'\t' read -r file kind inc; do
  target=$(resolve "$file" "$kind" "$inc")
  case "$target" in
    "$core"/testing/* | engine/testing/*)
      breach "$file includes $inc (test support)" ;;
    "$core"/*)
      from=${file#"$core"/} to=${target#"$core"/}
      edges+=("${from%.*} ${to%.*}") ;;
  esac
done < <(sources "$core" production | includes)

# 3. Tools and the designer see only public engine headers. A header of
#    theirs found by name in their own part is theirs; a name that is only
#    a header of the engine's inside is a breach however it is reached.
declare -A internal
for h in $(find "$core" engine/qt -name '*.h'); do internal[$(basename "$h")]=1; done
for part in tools designer; do
  while IFS=$'\t' read -r file kind inc; do
    target=$(resolve "$file" "$kind" "$inc")
    case "$target" in
      engine/include/* | engine/testing/*) continue ;;
      engine/*)
        case " $loader " in *" $target "*) continue ;; esac
        breach "$file includes $inc (an engine header that is not public)"
        continue ;;
      ?*) continue ;;
    esac
    [ -n "${internal[$(basename "$inc")]:-}" ] || continue
    [ -n "$(find "$part" -path "*/${inc#../}" -print -quit)" ] && continue
    breach "$file includes $inc (an engine header that is not public)"
  done < <(sources "$part" | includes)
done

# 4. One-way includes inside the core: between folders, and between files.
# (loops reads a process substitution, not a pipe, so that a breach it finds
# counts in this shell.)
loops "folders of $core" < <(printf '%s\n' "${edges[@]}" | awk '{
  split($1, a, "/"); split($2, b, "/"); if (a[1] != b[1]) print a[1], b[1] }')
loops "files of $core" < <(printf '%s\n' "${edges[@]}" | awk '$1 != $2')

if ((broken)); then
  exit 1
fi
echo "include rules: OK"
