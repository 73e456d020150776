#!/usr/bin/env bash
# A computer player's turn through the real binary in tmux: a human and a
# strength-6 computer on a map made here, the computer to move. Its six
# draws are seen taking the human's squares one by one on the status
# panel, then the turn passes to the human.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"

E2E_DIR=$(mktemp -d)

# Rows 9-11: Eka's land in columns 1-20, Kone's conquered column 21 facing
# it and Kone's land behind; water elsewhere.
ROW="11 11 11 11 11 11 11 11 11 11 a2 22 22 22 22 22 22 22 22 22"
{
  printf '2 2 1 6 2 \r\n'
  printf '" Eka " 0 4 12 0 5 10 1 0 " Kone " 6 1 9 0 30 10 0 1 \r\n'
  for ((y = 4; y <= 24; y++)); do
    if ((y >= 9 && y <= 11)); then
      for b in $ROW; do printf "\\x$b"; done
    else
      for ((i = 0; i < 20; i++)); do printf '\x08'; done
    fi
  done
  printf '\r\n'
} >"$E2E_DIR/logo1.map"

tmux_start_in_shell "$keppu"
trap 'tmux_stop; rm -rf "$E2E_DIR"' EXIT

# The information messages, each until a key; then the menu bar takes keys.
tmux_pass_information
tmux_wait_menu_bar
tmux_wait_for "Toiminta       Asetukset       Apua"
tmux_wait_for "Vallatut:    0   0"

# Toiminta, Peli: the computer moves at once.
tmux_keys Enter
tmux_wait_for " Peli "
tmux_keys Enter
for n in 1 2 3 4 5 6; do
  tmux_wait_for "Vallatut:   -$n   $n" 20
done
# Six conquests, six draws: the turn is the human's now, and the
# computer's keys are no longer being replayed.
tmux_wait_for "Kerrat: 6" 10
status=$(tmux_cells | sed -n 2p)
[[ $status == *Eka* ]] || e2e_fail "the turn did not pass to Eka: '$status'"
row=$(tmux_cells | sed -n 10p)
[[ ${row:20:1} == "█" ]] || e2e_fail "column 21 of row 10 is '${row:20:1}'"
sleep 1
[[ $(tmux_cells | sed -n 2p) == "$status" ]] || e2e_fail "the computer went on moving"

# Esc leaves the game; Esc at the menu bar and q end the program.
tmux_keys Escape
tmux_wait_for "Toiminta       Asetukset       Apua"
tmux_keys Escape
tmux_wait_for "Paina Q lopettaaksesi peli"
tmux_type "q"
tmux_wait_shell_done
echo "ok: computer turn"
