#!/usr/bin/env bash
# The map editor through the real binary in tmux: opened from the menu, a
# few squares painted for both players, one erased, a base moved, the
# editor left, the map saved under a new name and checked byte for byte.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"

E2E_DIR=$(mktemp -d)

# A grid of 21 rows of 20 bytes in hexadecimal, water (stored as 8) on
# every row not given: grid "ROW B1 ... B20" ...
grid() {
  local -A rows=()
  local spec y i
  for spec in "$@"; do rows[${spec%% *}]=${spec#* }; done
  for ((y = 4; y <= 24; y++)); do
    if [[ -n ${rows[$y]:-} ]]; then
      for i in ${rows[$y]}; do printf "\\x$i"; done
    else
      for ((i = 0; i < 20; i++)); do printf '\x08'; done
    fi
  done
}
players() {  # players BASE2_X BASE2_Y: Eka's base at (5, 10), no alliance
  printf '" Eka " 0 4 12 0 5 10 1 0 " Toka " 0 1 9 0 %d %d 0 1 \r\n' "$1" "$2"
}
# Row 10: Eka owns columns 1-20, Toka 21-40 (two squares per byte).
LAND="11 11 11 11 11 11 11 11 11 11 22 22 22 22 22 22 22 22 22 22"
{ printf '2 1 1 6 1 \r\n'; players 30 10; grid "10 $LAND"; printf '\r\n'; } >"$E2E_DIR/logo1.map"

# After the edits: (5, 9) and (6, 9) Eka's, (31, 10) water, (30, 11) and
# (31, 11) Toka's with the base moved to (31, 11). The pair (31, 32) of row
# 11 packs to 32, which is stored as 136.
ROW9="08 08 11 08 08 08 08 08 08 08 08 08 08 08 08 08 08 08 08 08"
ROW10="11 11 11 11 11 11 11 11 11 11 22 22 22 22 22 02 22 22 22 22"
ROW11="08 08 08 08 08 08 08 08 08 08 08 08 08 08 02 88 08 08 08 08"
{ printf '2 1 1 6 1 \r\n'; players 31 11; grid "9 $ROW9" "10 $ROW10" "11 $ROW11"; printf '\r\n'; } >"$E2E_DIR/expected"


tmux_start_in_shell "$keppu"
trap 'tmux_stop; rm -rf "$E2E_DIR"' EXIT

# Rows are checked with tmux_wait_row: the cursor may blink on a square,
# so each check is of a row it is not on.
# squares GLYPH... : forty cells, water unless given as COLUMN=GLYPH.
squares() {
  local -A at=()
  local spec x out=""
  for spec in "$@"; do at[${spec%%=*}]=${spec#*=}; done
  for ((x = 1; x <= 40; x++)); do out+=${at[$x]:-░}; done
  printf '%s' "$out"
}

tmux_pass_information
tmux_wait_for "Toiminta       Asetukset       Apua"
tmux_wait_for "Eka"
tmux_wait_menu_bar

# Toiminta, Editori.
tmux_keys Enter
tmux_wait_for " Editori "
tmux_keys Down Enter
tmux_wait_for "K a r t t a e d i t o r i"
tmux_wait_for "Pelaajien LKM: 2   Pelaaja: Eka"
tmux_wait_for "Enter Space 1-4 Ctrl-Enter (Tab=Lis"

# From Eka's base at (5, 10): two squares above it painted.
tmux_keys Up Enter Right Enter
tmux_wait_row 9 "$(squares 5=█ 6=█)"
# Toka: paint below the base, move the base right of it, erase above.
tmux_type "2"
tmux_wait_for "Pelaaja: Toka"
tmux_keys Home Down Enter Right C-j Up Space
tmux_wait_row 11 "$(squares 30=█ 31=■)"
tmux_wait_row 9 "$(squares 5=█ 6=█)"

# Esc: back at the menu bar with the game's status panel.
tmux_keys Escape
tmux_wait_for "Kierros:"
tmux_wait_for "Toiminta       Asetukset       Apua"
tmux_wait_row 11 "$(squares 30=█ 31=■)"

# Talleta kartta (the pull-down opens on Editori) under a new name.
tmux_keys Enter
tmux_wait_for " Talleta kartta "
tmux_keys Down Down Down Enter
tmux_wait_for "Tiedosto:"
tmux_type "kartta2"
tmux_keys Enter
tmux_wait_for "║ OK ║"
tmux_keys Space
tmux_wait_for " Talleta kartta "
[[ -f $E2E_DIR/kartta2.map ]] || e2e_fail "kartta2.map was not written"
cmp "$E2E_DIR/expected" "$E2E_DIR/kartta2.map" || {
  od -c "$E2E_DIR/kartta2.map" | head -20 >&2
  e2e_fail "kartta2.map is not the edited map"
}

tmux_keys Escape
tmux_wait_for_gone " Talleta kartta "
tmux_keys Escape
tmux_wait_for "Paina Q lopettaaksesi peli"
tmux_type "q"
tmux_wait_shell_done
echo "ok: editor session"
