#!/usr/bin/env bash
# Ctrl-Z where nothing can stop the game (it is the pane's own process, in
# a process group no shell watches): the screen stays, the terminal stays
# the game's, and keys go on working. From an interactive shell Ctrl-Z
# still stops it, and fg brings it back.
set -euo pipefail
keppu=$1
source "$(dirname "$0")/lib/tmux.sh"

# The pane's terminal modes, as stty sees them from outside.
pane_modes() { stty -F "$(tmux_format '#{pane_tty}')" -a; }

tmux_start "$keppu"
tmux_wait_for " Keppu - The Game "
before=$(tmux_cells)
tmux_keys C-z
# Space goes on to the next message only if the game still reads keys raw.
tmux_keys Space
tmux_wait_for " Versio 1.0 "
[[ $(tmux_format '#{alternate_on}') == 1 ]] || e2e_fail "Ctrl-Z gave up the alternate screen"
[[ $(tmux_format '#{pane_dead}') == 0 ]] || e2e_fail "the game ended"
modes=$(pane_modes)
[[ $modes == *"-icanon"* && $modes == *"-echo "* ]] || e2e_fail "the terminal is no longer the game's: $modes"
# Nothing but the message changed: the board and the status rows are as before.
after=$(tmux_cells)
[[ $(sed -n 1,3p <<<"$before") == $(sed -n 1,3p <<<"$after") ]] || e2e_fail "Ctrl-Z changed the status rows"
# Several in a row change nothing either.
tmux_keys C-z C-z C-z Space
tmux_wait_for " Tehty pitkinä talvi-iltoina "
tmux_stop
E2E_DIR=""

# From an interactive shell the stop happens, and fg redraws the game.
tmux_start_shell
tmux_type "$keppu"
tmux_keys Enter
tmux_wait_for " Keppu - The Game "
tmux_keys C-z
tmux_wait_for_raw "Stopped"
[[ $(tmux_format '#{alternate_on}') == 0 ]] || e2e_fail "the stopped game left the alternate screen on"
[[ $(tmux_mouse_modes) == "0 0" ]] || e2e_fail "the stopped game left mouse reports on: $(tmux_mouse_modes)"
tmux_type "fg"
tmux_keys Enter
tmux_wait_for " Keppu - The Game "
[[ $(tmux_mouse_modes) == "1 1" ]] || e2e_fail "fg did not ask for mouse reports again: $(tmux_mouse_modes)"
tmux_keys Space
tmux_wait_for " Versio 1.0 "
echo "ok"
