#!/usr/bin/env bash
# The game played with the mouse in a terminal: SGR mouse reports written
# into the pane open pull-downs, choose Peli, place crosses and start an
# attack; after the game has ended the terminal's mouse modes are off.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"

tmux_new_dir
# Rows 7-12: Eka's land in columns 1-20 (base at 5, 10), column 20
# conquered; Toka's unconquered land in columns 21-40 (base at 30, 10);
# water elsewhere. Two squares a byte, the left one in the high digit,
# conquered ones + 8.
{
  printf '2 1 1 6 1 \r\n'
  printf '" Eka " 0 4 12 0 5 10 1 0 " Toka " 0 1 9 0 30 10 0 1 \r\n'
  for ((y = 4; y <= 24; y++)); do
    if ((y >= 7 && y <= 12)); then
      for b in 11 11 11 11 11 11 11 11 11 19 22 22 22 22 22 22 22 22 22 22; do printf "\\x$b"; done
    else
      for ((i = 0; i < 20; i++)); do printf '\x08'; done
    fi
  done
  printf '\r\n'
} >"$E2E_DIR/logo1.map"

# cell_of TEXT: "X Y" of the game's cell where TEXT first begins.
cell_of() {
  local LC_ALL=C.UTF-8 line y=0 before
  while IFS= read -r line; do
    y=$((y + 1))
    if [[ $line == *"$1"* ]]; then
      before=${line%%"$1"*}
      echo "$((${#before} + 1)) $y"
      return
    fi
  done < <(tmux_cells)
  e2e_fail "no cell shows: $1"
}
# click_on TEXT: a click on the second cell of TEXT where the screen shows it.
click_on() {
  local x y
  read -r x y <<<"$(cell_of "$1")"
  tmux_click $((x + 1)) "$y"
}

tmux_start_in_shell "$keppu"
tmux_pass_information
tmux_wait_for "Eka"
tmux_wait_menu_bar
[[ $(tmux_mouse_modes) == "1 1" ]] || e2e_fail "the game did not ask for mouse reports: $(tmux_mouse_modes)"

# A click on a title of the menu bar opens its pull-down, a click on an item chooses it.
click_on "Asetukset"
tmux_wait_for " Pelaajien tiedot "
click_on "Toiminta"
tmux_wait_for " Lopetus "
tmux_wait_for_gone " Pelaajien tiedot "
click_on " Peli "
tmux_wait_for "Hyökkäys"
tmux_wait_for_gone " Lopetus "

# A click moves the cursor to Toka's square in column 21 beside Eka's
# conquered 20; a second click there places a cross. Six of them.
for y in 7 8 9 10 11 12; do
  tmux_click 21 "$y"
  tmux_click 21 "$y"
  tmux_wait_for "Rastit: $((y - 6))"
done
# A click on Hyökkäys in the move bar starts the attack: its first draw
# is made, one of the six tries.
click_on "Hyökkäys"
tmux_wait_for "Kerrat: 5" 10

tmux_keys Escape
tmux_wait_menu_bar
tmux_keys Escape
tmux_wait_for "Paina Q lopettaaksesi peli"
tmux_type "q"
tmux_wait_shell_done
[[ $(tmux_mouse_modes) == "0 0" ]] || e2e_fail "mouse modes still on after the game ended: $(tmux_mouse_modes)"
echo "ok"
