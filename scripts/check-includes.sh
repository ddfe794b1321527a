#!/usr/bin/env bash
# Checks the include rules between the tree's parts and prints every breach:
# - nothing under engine/core includes Qt;
# - engine/core's production code never includes its test support (testing/);
# - tools/ and designer/ include no engine header but the public ones
#   (pyssloarkiv/...) and the test support's (pyssloarkiv_testing/...);
# - no two folders of engine/core include each other, directly or round a
#   loop, and no two files (a .cc and its .h count as one) do either.
# Exits 1 when a rule is broken. Usage: bash scripts/check-includes.sh [ROOT]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 1
core=engine/core
broken=0
breach() {
  echo "include rule broken: $*"
  broken=1
}

# The quoted includes of the files named on standard input, as
# "file<TAB>included" lines.
quoted_includes() {
  xargs -r grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$@" \
    | sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"$/\t\1/'
}

# Source files of a folder, optionally without tests.
sources() {  # folder [production]
  if [ "${2:-}" = production ]; then
    find "$1" \( -name '*.cc' -o -name '*.h' \) ! -name '*_test.cc' \
      ! -path "$core/testing/*"
  else
    find "$1" \( -name '*.cc' -o -name '*.h' \)
  fi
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
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Z][A-Za-z]*|Qt[A-Za-z]*/[^>]*)>')

# 2. Production code does not include test support.
while IFS=$'\t' read -r file inc; do
  case "$inc" in
    testing/* | pyssloarkiv_testing/*) breach "$file includes $inc (test support)" ;;
  esac
done < <(sources "$core" production | quoted_includes)

# 3. Tools and the designer see only public engine headers. A quoted
#    include that is no file beside the includer or in its part, but names
#    a header of the engine's inside, is a breach.
internal=$(cd "$core" && find . -name '*.h' | sed 's|^\./||')
for part in tools designer; do
  while IFS=$'\t' read -r file inc; do
    case "$inc" in pyssloarkiv/* | pyssloarkiv_testing/* | *.moc) continue ;; esac
    [ -e "$(dirname "$file")/$inc" ] && continue
    [ -n "$(find "$part" -path "*/$inc" -print -quit)" ] && continue
    base=$(basename "$inc")
    if echo "$internal" | grep -qxF "$inc" \
        || echo "$internal" | grep -q "\(^\|/\)${base//./\\.}\$"; then
      breach "$file includes $inc (an engine header that is not public)"
    fi
  done < <(sources "$part" | quoted_includes)
done

# 4. One-way includes inside the core: between folders, and between files.
edges=$(sources "$core" production | quoted_includes \
  | awk -F'\t' -v core="$core/" '
      { from = substr($1, length(core) + 1); to = $2
        if (to !~ /\//) next
        sub(/\.(cc|h)$/, "", from); sub(/\.(cc|h)$/, "", to)
        print from, to }')
echo "$edges" | awk '{ split($1, a, "/"); split($2, b, "/");
  if (a[1] != b[1]) print a[1], b[1] }' | loops "folders of $core"
echo "$edges" | awk '$1 != $2' | loops "files of $core"

if ((broken)); then
  exit 1
fi
echo "include rules: OK"
