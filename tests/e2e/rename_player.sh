# Renames the first player in the player table and sees the new name on the
# status panel, through the real binary at a terminal.
set -euo pipefail
keppu=$1
source "$(dirname "$0")/lib/tmux.sh"

tmux_start "$keppu"
# The start-up messages each wait for a key; then the first map grows and
# the menu bar takes keys.
tmux_pass_information
tmux_wait_menu_bar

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
tmux_wait_for_gone "Liitot:"
status=$(tmux_cells | sed -n 2p)
[[ $status == *Matti* ]] || e2e_fail "the status panel does not name Matti: '$status'"
[[ $status != *Punainen* ]] || e2e_fail "the old name is still on the status panel"
grep -qF "Liitot:" <<<"$(tmux_cells)" && e2e_fail "the player table did not close"

tmux_keys Escape
tmux_wait_for "Paina Q"
tmux_type "q"
tmux_wait_dead
echo "ok"
