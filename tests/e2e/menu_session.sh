#!/usr/bin/env bash
# A session as a user meets it, through the real binary in tmux: the
# information messages, every pull-down, a map loaded from the list, one
# defence on the board, the game saved under a new name (checked byte for
# byte), then Esc and "q", and the terminal as it was before.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"

E2E_DIR=$(mktemp -d)

# Map files end their lines with CR LF.
# A grid of 21 rows of 20 bytes: water everywhere (stored as 8) but on row
# ROW, which gets the 20 bytes given.
grid() {  # grid ROW BYTE...
  local row=$1 y i
  shift
  for ((y = 4; y <= 24; y++)); do
    if ((y == row)); then
      for i in "$@"; do printf "\\x$i"; done
    else
      for ((i = 0; i < 20; i++)); do printf '\x08'; done
    fi
  done
}
# Player 1 owns columns 1-20 of the row, player 2 columns 21-40, all
# unconquered (two squares of one owner per byte: 11 and 22).
LAND=(11 11 11 11 11 11 11 11 11 11 22 22 22 22 22 22 22 22 22 22)
# The same after squares 6 and 7 were conquered: the pairs (5, 6) and (7, 8).
DEFENDED=(11 11 19 91 11 11 11 11 11 11 22 22 22 22 22 22 22 22 22 22)
players() {  # players NAME1 NAME2 ROW
  printf '" %s " 0 4 12 0 5 %d 1 0 " %s " 0 1 9 0 30 %d 0 1 \r\n' "$1" "$3" "$2" "$3"
}
{ printf '2 1 1 6 1 \r\n'; players Eka Toka 20; grid 20 "${LAND[@]}"; printf '\r\n'; } >"$E2E_DIR/logo1.map"
{ printf '2 1 1 6 1 \r\n'; players Anna Bert 10; grid 10 "${LAND[@]}"; printf '\r\n'; } >"$E2E_DIR/duel.map"
# What saving must write after Anna's defence: Bert's turn, six tries.
{ printf '2 2 1 6 1 \r\n'; players Anna Bert 10; grid 10 "${DEFENDED[@]}"; printf '\r\n'; } >"$E2E_DIR/expected"


tmux_start_in_shell "$keppu"
trap 'tmux_stop; rm -rf "$E2E_DIR"' EXIT

# The four information messages, each until a key.
tmux_pass_information
tmux_wait_for "Toiminta       Asetukset       Apua"
tmux_wait_for "Eka"
tmux_wait_menu_bar

# Each pull-down, Right past the last one back to the first.
tmux_keys Enter
tmux_wait_for " Lopetus "
tmux_keys Right
tmux_wait_for " Pelaajien tiedot "
tmux_keys Right
tmux_wait_for " Näppäimet "
tmux_keys Right
tmux_wait_for " Lopetus "

# Lataa kartta: the list in byte order without extensions; the first is taken.
tmux_keys Down Down Down Enter
tmux_wait_for "║ duel     ║"
grep -qF "║ logo1    ║" <<<"$(tmux_cells)" || e2e_fail "logo1 missing from the list"
tmux_keys Enter
tmux_wait_for "Anna"
# Row 10 of the loaded map: land with the bases in columns 5 and 30.
land() { local i; for ((i = 0; i < $1; i++)); do printf '█'; done; }
board_row="$(land 4)■$(land 24)■$(land 10)"
tmux_wait_row 10 "$board_row"
grep -qF "Lopetus" <<<"$(tmux_cells)" && e2e_fail "the pull-down stayed open after loading"

dark6=$(tmux_cell_colour 10 6)
dark8=$(tmux_cell_colour 10 8)
[[ $dark6 == "$dark8" && $dark6 != none ]] || e2e_fail "unconquered squares differ: $dark6 $dark8"

# Peli, then Anna's defence of the two squares right of her base.
tmux_keys Enter Up Up Up Enter
tmux_keys Right Enter
tmux_wait_for "Rastit: 1"
tmux_keys Right Enter
tmux_wait_for "Rastit: 2"
tmux_keys F4
tmux_wait_for "Bert" 10
# The squares' last draws may reach the terminal after the status panel.
for ((tries = 0; tries < 100; tries++)); do
  [[ $(tmux_cell_colour 10 6) != "$dark6" && $(tmux_cell_colour 10 7) != "$dark6" ]] && break
  sleep 0.05
done
light6=$(tmux_cell_colour 10 6)
light7=$(tmux_cell_colour 10 7)
still8=$(tmux_cell_colour 10 8)
[[ $light6 != "$dark6" ]] || e2e_fail "square 6 kept its colour $light6"
[[ $light6 == "$light7" ]] || e2e_fail "the two defended squares differ: $light6 $light7"
[[ $still8 == "$dark8" ]] || e2e_fail "square 8 changed: $dark8 -> $still8"
# Bert's cursor blinks at his base; the rest of the row is as before.
row10=$(tmux_cells | sed -n 10p)
[[ ${row10:0:29} == "${board_row:0:29}" ]] || e2e_fail "the board after the defence: '$row10'"

# Back to the menu; Talleta kartta under a new name; "OK" until a key.
tmux_keys Escape
tmux_wait_menu_bar
tmux_keys Enter Down Down Down Down Enter
tmux_wait_for "Tiedosto:"
tmux_type "uusi"
tmux_keys Enter
tmux_wait_for "║ OK ║"
tmux_keys Space
tmux_wait_for " Talleta kartta "
cmp "$E2E_DIR/expected" "$E2E_DIR/uusi.map" || e2e_fail "uusi.map is not what the game holds"
cmp -s "$E2E_DIR/duel.map" <({ printf '2 1 1 6 1 \r\n'; players Anna Bert 10; grid 10 "${LAND[@]}"; printf '\r\n'; }) ||
  e2e_fail "the loaded map was changed"

# Esc closes the pull-down; Esc at the bar asks, anything but q stays, q quits.
tmux_keys Escape
tmux_wait_for_gone " Talleta kartta "
tmux_keys Escape
tmux_wait_for "Paina Q lopettaaksesi peli"
tmux_type "x"
tmux_wait_for_gone "Paina Q"
tmux_wait_menu_bar
tmux_keys Escape
tmux_wait_for "Paina Q lopettaaksesi peli"
tmux_type "q"
tmux_wait_shell_done
cmp -s "$E2E_DIR/before" "$E2E_DIR/after" || e2e_fail "terminal modes changed"
flags=$(tmux_format '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}')
[[ $flags == "0 1 0 0" ]] || e2e_fail "alternate screen, cursor, keypad modes are '$flags', not '0 1 0 0'"
echo "ok: menu session"
