# Renames the first player in the player table and sees the new name on the
# status panel, through the real binary at a terminal.
set -euo pipefail
keppu=$1
source "$(dirname "$0")/lib/tmux.sh"

tmux_start "$keppu"
tmux_wait_for "Keppu - The Game"
# The start-up messages each wait for a key; a key at the menu bar that
# means nothing there is thrown away.
for ((i = 0; i < 20; i++)); do
  if tmux_cells | grep -qF "Toiminta"; then break; fi
  tmux_keys Space
  sleep 0.3
done
tmux_wait_for "Toiminta"

tmux_keys Right Enter
tmux_wait_for "Pelaajien tiedot"
tmux_keys Enter
tmux_wait_for "Liitot:"
tmux_keys Right Enter
tmux_wait_for "Nimi:Punainen"
tmux_keys C-End
tmux_type "Matti"
tmux_keys Enter
tmux_wait_for " 1 Matti    Punainen"

tmux_keys Escape Escape
for ((i = 0; i < 100; i++)); do
  tmux_cells | grep -qF "Liitot:" || break
  sleep 0.05
done
status=$(tmux_cells | sed -n 2p)
[[ $status == *Matti* ]] || e2e_fail "the status panel does not name Matti: '$status'"
[[ $status != *Punainen* ]] || e2e_fail "the old name is still on the status panel"
tmux_cells | grep -qF "Liitot:" && e2e_fail "the player table did not close"

tmux_keys Escape
tmux_wait_for "Paina Q"
tmux_type "q"
tmux_wait_dead
echo "ok"
