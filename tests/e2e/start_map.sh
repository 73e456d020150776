#!/usr/bin/env bash
# The first map of a run: in an empty folder the four information messages
# and then a random map that grows on the screen; beside a logo1.map (in any
# letter case) that map; beside a damaged one the error and a random map.
# No pipefail: counting finds no land at first, and grep -o then fails.
set -eu
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"

LAND="█"
BASE="■"
WATER="░"

board_rows() { tmux_cells | sed -n 4,24p; }
count_on_board() { board_rows | grep -o "$1" | wc -l; }
cell_row() { tmux_cells | sed -n "${1}p"; }

# A random map is whole once the menu bar takes keys; the last squares of
# its frame may reach the terminal a moment later.
wait_four_bases() {
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    [[ $(count_on_board "$BASE") == 4 ]] && return
    sleep 0.05
  done
}

# The information messages, each until a key.
pass_info() { tmux_pass_information Enter; }

# A map of two players: row 10 is player 1's land with its base at (5, 10);
# row 20 from column 21 on is player 2's conquered land with its base at
# (35, 20). Player 2 is to move in round 7.
write_map() {
  local file=$1 y x
  {
    printf '2 2 7 6 1 \r\n'
    printf '" Alfa " 0 4 12 3 5 10 1 0 " Beeta " 2 1 9 -3 35 20 0 1 \r\n'
    for ((y = 4; y <= 24; y++)); do
      for ((x = 1; x <= 39; x += 2)); do
        if ((y == 10 && x < 20)); then printf '\x11'
        elif ((y == 20 && x > 20)); then printf '\xaa'
        else printf '\x08'
        fi
      done
    done
    printf '\r\n'
  } >"$file"
}

new_folder() {
  tmux_stop
  tmux_new_dir
}

# 1. An empty folder: a random map for four players grows after the messages.
new_folder
tmux_start "$keppu"
pass_info
# The map is whole once the menu bar takes keys.
counts=()
for ((tries = 0; tries < 400; tries++)); do
  tmux_menu_bar_ready && break
  counts+=("$(count_on_board "$LAND")")
  sleep 0.05
done
tmux_wait_menu_bar
wait_four_bases
final=$(count_on_board "$LAND")
# 350 grown squares with the first settings, and the strips between the bases.
((final >= 350 && final <= 836)) || e2e_fail "a map of $final land squares"
[[ $(count_on_board "$BASE") == 4 ]] || e2e_fail "not four bases"
grew=0
for n in "${counts[@]}"; do
  if ((n > 0 && n < final)); then grew=1; fi
done
((grew)) || e2e_fail "the map appeared at once instead of growing: ${counts[*]}"
[[ $(cell_row 2) == *"Punainen"* ]] || e2e_fail "the status panel does not name player 1"
[[ $(cell_row 3) == *"Toiminta"*"Asetukset"*"Apua"* ]] || e2e_fail "no menu titles"

# 2. and 3. A start map beside the program, in either letter case.
for name in logo1.map LOGO1.MAP; do
  new_folder
  write_map "$E2E_DIR/$name"
  tmux_start "$keppu"
  pass_info
  tmux_wait_for "Beeta"
  expected10="$LAND$LAND$LAND$LAND$BASE"
  for ((x = 6; x <= 20; x++)); do expected10+=$LAND; done
  for ((x = 21; x <= 40; x++)); do expected10+=$WATER; done
  expected20=""
  for ((x = 1; x <= 20; x++)); do expected20+=$WATER; done
  for ((x = 21; x <= 34; x++)); do expected20+=$LAND; done
  expected20+="$BASE$LAND$LAND$LAND$LAND$LAND"
  tmux_wait_row 10 "$expected10"
  tmux_wait_row 20 "$expected20"
  tmux_wait_menu_bar
  sleep 0.3  # a random map would be growing by now
  row10=$(cell_row 10)
  row20=$(cell_row 20)
  [[ $row10 == "$expected10" ]] || e2e_fail "$name: row 10 is '$row10'"
  [[ $row20 == "$expected20" ]] || e2e_fail "$name: row 20 is '$row20'"
  [[ $(count_on_board "$LAND") == $((19 + 19)) ]] || e2e_fail "$name: land beyond the map's"
  [[ $(cell_row 1) == "  Kierros: 7"* ]] || e2e_fail "$name: not round 7: $(cell_row 1)"
  [[ $(cell_row 2) == "  Vallatut:    3  -3        Beeta"* ]] || e2e_fail "$name: row 2 is '$(cell_row 2)'"
done

# 4. A damaged start map: the file error, then a random map in its place.
new_folder
printf '9 1 1 6 1 \r\n\r\n' >"$E2E_DIR/logo1.map"
tmux_start "$keppu"
pass_info
tmux_wait_for "Tiedostoa ei löydy levyltä."
tmux_keys Enter
tmux_wait_menu_bar 20
wait_four_bases
(($(count_on_board "$LAND") >= 350)) || e2e_fail "no random map after the damaged start map"
[[ $(count_on_board "$BASE") == 4 ]] || e2e_fail "not four bases after the damaged start map"

echo "start_map: ok"
