#!/usr/bin/env bash
# Tests pyk's bash completion:
#   bash completion_test.sh COMPLETION-FILE [PYK]
# Commands, options and their values, and the table and field names, which a
# stand-in for pyk answers here (it notes how it was called). With PYK, the
# names also come from a real database through `pyk --read-only` when that
# pyk has the option.
set -uo pipefail
export LC_ALL=C.UTF-8
completion=$1
pyk=${2:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fel=0
# shellcheck disable=SC1090
source "$completion"

# Completes the words given, the cursor at the end of the last one; prints
# the offers sorted, one line.
offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _pyk
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' '
}
expect() {  # expected offers, then the words
  local want=$1 got
  shift
  got=$(offers "$@")
  [ "$got" = "$want" ] || { echo "FEL: '$*' gav '$got', väntade '$want'"; fel=1; }
}

# --- Commands, options and values ------------------------------------------
expect "tables transform" pyk t
expect "add-field add-record add-table" pyk add-
expect "help" pyk --quiet he
expect "--version" pyk --vers
expect "-V" pyk -V
expect "--format" pyk tables x.pyk --form
expect "" pyk transform --form
expect "--all" pyk dump x.pyk --al
expect "--delete" pyk search x.pyk T F v --del
expect "--read-only" pyk count x.pyk --read
expect "csv json sql tsv" pyk dump x.pyk --format ""
expect "json" pyk tables x.pyk --format j
expect "json" pyk tables x.pyk --format = j
expect "0 1 2 3" pyk search --kind ""
expect "auto cp1252 utf-8" pyk import --encoding ""
expect "csv tsv" pyk import x.pyk T f.tsv --format ""
expect "1 10" pyk transform --action 1
expect "rename-field rename-table restore" pyk help re

# --- Files -------------------------------------------------------------------
mkdir -p "$tmp/mapp/under"
touch "$tmp/mapp/a.pyk" "$tmp/mapp/b.txt" "$tmp/mapp/med mellanslag.pyk"
expect "$tmp/mapp/a.pyk $tmp/mapp/med mellanslag.pyk $tmp/mapp/under" pyk tables "$tmp/mapp/"
expect "$tmp/mapp/under" pyk backup x.pyk "$tmp/mapp/"

# --- Table and field names (a stand-in for pyk) -----------------------------
logg="$tmp/anrop"
cat >"$tmp/pyk" <<EOF
#!/usr/bin/env bash
[ "\$1" = --read-only ] || exit 2
shift
printf '%s|' "\$@" >>"$logg"
[ "\$(readlink /proc/\$\$/fd/0)" = /dev/null ] || echo "stdin" >>"$logg"
echo >>"$logg"
echo "varning" >&2
case " \$* " in
  *" tables "*) printf 'Kunder\nKöp och sälj\nlager\n' ;;
  *" fields "*) printf 'Namn\nOrt\nNummer\n' ;;
esac
EOF
chmod +x "$tmp/pyk"
p="$tmp/pyk"
expect "Kunder Köp\\ och\\ sälj" "$p" fields db.pyk K
expect "lager" "$p" --quiet count db.pyk l
expect "Nummer" "$p" get db.pyk Kunder Nu
expect "Namn Nummer" "$p" set "db.pyk" "Köp\\ och\\ sälj" N
expect "Namn= Nummer= Ort=" "$p" add-record db.pyk Kunder Namn=Anna ""
expect "" "$p" get db.pyk Kunder Namn ""
: >"$logg"
# shellcheck disable=SC2088
offers "$p" --password "hemligt ord" --crypt 2 fields "~/db.pyk" "" >/dev/null
want="--password|hemligt ord|--crypt|2|tables|$HOME/db.pyk|"
[ "$(cat "$logg")" = "$want" ] \
  || { echo "FEL: anropet blev '$(cat "$logg")', väntade '$want'"; fel=1; }
: >"$logg"
offers "$p" set 'db med mellanslag.pyk' "'Köp och sälj'" O >/dev/null
want="fields|db med mellanslag.pyk|Köp och sälj|"
[ "$(cat "$logg")" = "$want" ] \
  || { echo "FEL: anropet blev '$(cat "$logg")', väntade '$want'"; fel=1; }

# --- A real pyk ---------------------------------------------------------------
if [ -n "$pyk" ]; then
  db="$tmp/riktig.pyk"
  "$pyk" --quiet create "$db" >/dev/null 2>&1 </dev/null
  "$pyk" --quiet add-record "$db" Kunder Namn=Anna Ort=Lund >/dev/null 2>&1 </dev/null
  if "$pyk" --read-only tables "$db" </dev/null >/dev/null 2>&1; then
    expect "Kunder" "$pyk" fields "$db" K
    expect "Namn Ort" "$pyk" get "$db" Kunder ""
  else
    echo "hoppar över namnen ur en riktig databas: pyk saknar --read-only"
  fi
fi
((fel)) && exit 1
echo "pyk:s komplettering: OK"
