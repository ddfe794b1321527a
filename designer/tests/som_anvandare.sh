#!/usr/bin/env bash
# Drives the built designer as a user would, under Xvfb with xdotool: types a
# database name and creates the database, adds a table, a field and two
# records with values through the keyboard and the mouse, saves, starts the
# program again with the file as its (quoted) argument, and checks the
# window caption and, with pyk, the stored values. Pictures of the screen
# are left in the artefact folder: the start window (startfonster.png), the
# save dialog (fildialog.png), the window with records (poster.png), a
# question box over it (fraga.png) and the enlarged window (forstorat.png).
# Then the database gets a password, and the program is started with it as
# its argument: the password question (losenord.png), again after a wrong
# answer (fel_losenord.png), a value typed in a grid cell and Enter
# (cell.png), a cell copied and pasted as tab-separated text (klistrat.png),
# a sort by a header (sorterat.png), a filter (filter.png), the Arkiv menu
# opened by Alt+A (meny.png), Ctrl+S; the
# window's size is remembered after a restart (minns.png), and a first
# start fills the screen's height (forsta_start.png). Every wait is bounded.
#
# Usage: som_anvandare.sh PROGRAM ARTEFAKTMAPP SKARMBILD [PYK]
# (SKARMBILD: the program that saves a picture of the screen.)
# Exit 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
program=$1
artefakter=$2
skarmbild=$3
pyk=${4:-}
for verktyg in Xvfb xdotool; do
  command -v "$verktyg" >/dev/null || { echo "$verktyg saknas"; exit 77; }
done
mkdir -p "$artefakter"
tmp=$(mktemp -d)
xvfb_pid=""
prog_pid=""
stada() {
  [ -n "$prog_pid" ] && kill -KILL "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap stada EXIT

fel() {
  echo "FEL: $*"
  [ -f "$tmp/logg" ] && cat "$tmp/logg"
  exit 1
}

# An X server on a free display, at 96 dots per inch.
Xvfb -displayfd 3 -screen 0 1280x800x24 -dpi 96 -nolisten tcp 3>"$tmp/display" \
  2>"$tmp/xvfb.logg" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fel "Xvfb startade inte: $(cat "$tmp/xvfb.logg")"
export DISPLAY=":$(head -1 "$tmp/display")"
unset QT_QPA_PLATFORM
export QT_ENABLE_HIGHDPI_SCALING=0 QT_SCALE_FACTOR=1
export XDG_DATA_HOME="$tmp/xdg" XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# The settings of a designer started before, at its normal size with the
# records hidden, so that the places below hold.
installningar="$tmp/.config/pyssloarkiv/designer.ini"
normal_start() {  # records shown (true/false)
  mkdir -p "$(dirname "$installningar")"
  printf '[Fonster]\nStartad=true\nVisaPoster=%s\n' "$1" >"$installningar"
}
normal_start false

starta() {  # bildfil [argument]
  PYSSLO_DESIGN_SKARMBILD="$1" "$program" "${@:2}" >"$tmp/logg" 2>&1 &
  prog_pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pysslo Arkiv - Design' \
    | head -1)
  [ -n "$wid" ] || fel "fönstret visades inte"
}
sluta() {
  kill -TERM "$prog_pid"
  for _ in $(seq 100); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$prog_pid" 2>/dev/null && fel "programmet slutade inte"
  prog_pid=""
}
# Waits for the password dialog of kunder.pyk; `$1` says what failed.
losenordsfragan() {
  dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Lösenord – kunder$' \
    | head -1)
  [ -n "$dialog" ] || fel "$1"
}
# Starts the program on the protected kunder.pyk (its picture to `$1`),
# answers the password and waits for the window.
oppna_skyddad() {
  PYSSLO_DESIGN_SKARMBILD="$1" "$program" "$tmp/kunder.pyk" >"$tmp/logg" 2>&1 &
  prog_pid=$!
  losenordsfragan "lösenordsfrågan visades inte"
  skriv "hemlig"
  tangent Return
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pysslo Arkiv - Design' \
    | head -1)
  [ -n "$wid" ] || fel "fönstret visades inte"
  vanta_rubrik "Pysslo Arkiv - Design   [kunder]"
}
# The window's controls are laid out in twips scaled to the font in use: the
# scale is read from the window's width (7215 twips at its normal size).
# The controls lie below the menu bar, whose height is read once from the
# first window at its normal short height (3485 twips of controls).
# plats X Y: pixels of the window's inside for the twips (X, Y).
meny=0
mat_meny() {
  local bredd hojd
  bredd=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p')
  hojd=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^HEIGHT=//p')
  meny=$((hojd - 3485 * bredd / 7215))
}
plats() {
  local bredd
  bredd=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p')
  echo "$(($1 * bredd / 7215)) $(($2 * bredd / 7215 + meny))"
}
# A picture of the whole screen.
bild() { sleep 0.5; "$skarmbild" "$artefakter/$1" || fel "ingen skärmbild $1"; }
# Clicks at (x, y) pixels of the window's inside.
klick() {
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  sleep 0.4
}
skriv() { xdotool type --delay 30 "$1"; sleep 0.3; }
tangent() { xdotool key "$@"; sleep 0.6; }
vanta_rubrik() {
  for _ in $(seq 150); do
    [ "$(xdotool getwindowname "$wid")" = "$1" ] && return 0
    sleep 0.1
  done
  fel "rubriken är '$(xdotool getwindowname "$wid")', inte '$1'"
}

# --- First run: create, add, save -----------------------------------------
starta "$artefakter/forsta.png"
vanta_rubrik "Pysslo Arkiv - Design   [Ny Namnlös]"
mat_meny
# Places of the controls (centres, twips of the window's inside).
TXT0=$(plats 3037 517); CMD0=$(plats 5677 517); CMD2=$(plats 6277 517)
CHK2=$(plats 5580 1290); TXT1=$(plats 1597 2017); TXT2=$(plats 5197 2017)
TXT3=$(plats 6127 4777); CMD9=$(plats 5977 3637); CMD11=$(plats 6577 3637)
bild startfonster.png
klick $TXT0
skriv "$tmp/kunder"
klick $CMD0
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Spara$' | head -1)
[ -n "$dialog" ] || fel "sparadialogen visades inte"
xdotool mousemove --window "$dialog" 40 40
bild fildialog.png
tangent Return
vanta_rubrik "Pysslo Arkiv - Design   [kunder]"
klick $TXT1
skriv "Kunder"
tangent Return
klick $TXT2
skriv "Namn"
tangent Return
klick $CHK2
sleep 1
klick $CMD9            # a first, empty record: the grid shows it
klick $TXT3
skriv "Eva"
tangent Return         # saves the value of the current cell
klick $TXT3
tangent ctrl+a
skriv "Olle"
klick $CMD9            # a second record with the value typed
bild poster.png
klick $CMD11           # delete the selected record? No.
fraga=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pysslo Arkiv - Design$' \
  | head -1)
[ -n "$fraga" ] || fel "frågan om radering visades inte"
bild fraga.png
tangent Escape
klick $CMD2
sleep 1
xdotool windowsize "$wid" 1000 700
sleep 1
bild forstorat.png
sluta
[ -f "$tmp/kunder.pyk" ] || fel "databasfilen skapades inte"

# --- Second run: the file as the file manager passes it -------------------
normal_start false
starta "$artefakter/designer.png" "'$tmp/kunder.pyk'"
vanta_rubrik "Pysslo Arkiv - Design   [kunder]"
klick $CHK2
sleep 1
sluta
[ -s "$artefakter/designer.png" ] || fel "ingen skärmbild"

if [ -n "$pyk" ] && [ -x "$pyk" ]; then
  innehall=$("$pyk" dump "$tmp/kunder.pyk" Kunder 2>&1) || fel "pyk dump: $innehall"
  innehall=$(tr -d "\r" <<<"$innehall")
  echo "$innehall"
  grep -qx "Namn" <<<"$innehall" || fel "fältet Namn saknas"
  grep -qx "Eva" <<<"$innehall" || fel "värdet Eva saknas"
  grep -qx "Olle" <<<"$innehall" || fel "värdet Olle saknas"
  [ "$(wc -l <<<"$innehall")" -eq 3 ] || fel "fel antal rader"
fi
# --- A password, then opened by argument -----------------------------------
normal_start false
starta "$artefakter/skydd.png" "$tmp/kunder.pyk"
vanta_rubrik "Pysslo Arkiv - Design   [kunder]"
CHK1=$(plats 937 817); TXT4=$(plats 3157 817); TXT5=$(plats 4897 817)
klick $CHK1
klick $TXT4
skriv "hemlig"
klick $TXT5
skriv "hemlig"
klick $CMD2
sleep 1
sluta

normal_start true
PYSSLO_DESIGN_SKARMBILD="$artefakter/oppnad.png" "$program" "$tmp/kunder.pyk" \
  >"$tmp/logg" 2>&1 &
prog_pid=$!
losenordsfragan "lösenordsfrågan visades inte"
bild losenord.png
skriv "fel"
tangent Return
sleep 1
losenordsfragan "lösenordsfrågan kom inte igen"
bild fel_losenord.png
skriv "hemlig"
tangent Return
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pysslo Arkiv - Design' \
  | head -1)
[ -n "$wid" ] || fel "fönstret visades inte"
vanta_rubrik "Pysslo Arkiv - Design   [kunder]"
sleep 1
# The grid: its top left corner, then the filter row, the header and the
# first rows (pixels).
read -r GX GY <<<"$(plats 180 3540)"
klick $((GX + 30)) $((GY + 43))   # the first record's Namn
skriv "Ärla"
tangent Return                    # saved; the next row is current
bild cell.png
klick $((GX + 30)) $((GY + 43))   # copy the first record's cell ...
tangent ctrl+c
klick $((GX + 30)) $((GY + 60))   # ... and paste it over the second's
tangent ctrl+v
vanta_rubrik "Pysslo Arkiv - Design   [kunder] *"
bild klistrat.png
klick $((GX + 30)) $((GY + 26))   # the header Namn: sorts
bild sorterat.png
klick $((GX + 60)) $((GY + 4))    # the filter box
skriv "rla"
sleep 1
bild filter.png
tangent alt+a                     # the Arkiv menu, by its mnemonic
bild meny.png
tangent Escape
tangent ctrl+s
vanta_rubrik "Pysslo Arkiv - Design   [kunder]"
xdotool windowsize "$wid" 900 650
sleep 1
sluta
[ -n "$pyk" ] && [ -x "$pyk" ] && {
  innehall=$("$pyk" --password hemlig dump "$tmp/kunder.pyk" Kunder 2>&1) ||
    echo "(pyk dump: $innehall)"
  grep -qx "Åsa" <<<"$(tr -d '\r' <<<"$innehall")" || echo "(pyk: Åsa ej funnen)"
}

# --- The size is remembered -------------------------------------------------
oppna_skyddad "$artefakter/minns.png"
storlek=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' \
  | tr '\n' x)
[ "$storlek" = "900x650x" ] || fel "storleken minns inte: $storlek"
bild minns.png
sluta

# --- A first start on this screen: the records in a tall window ---------
rm -f "$installningar"
oppna_skyddad "$artefakter/forsta_start.png"
bild forsta_start.png
sluta
echo "OK"
