#!/usr/bin/env bash
# Keys pressed while the terminal is too small, with the note over a hidden
# screen, are thrown away: none reaches the program, and the game's menu
# highlight stays where it was.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
source "$(dirname "$0")/lib/tmux.sh"

# behind_note KEY...: makes the terminal too small, presses the keys behind
# the note, and makes it a second size too small: the program has read the
# keys by the time it shows that second note. Then the full size again.
behind_note() {
  tmux_resize 60 20
  tmux_wait_for_raw "(60 x 20)"
  tmux_keys "$@"
  tmux_resize 70 21
  tmux_wait_for_raw "(70 x 21)"
  tmux_resize 80 25
}

# The key codes a program receives: F1 before the note, F4 after it.
tmux_new_dir
tmux_start "$build/keyecho" keys.log
tmux_wait_for "keyecho"
tmux_keys F1
tmux_wait_file "$E2E_DIR/keys.log" 1
behind_note F3 Right Enter x Escape
tmux_wait_for "keyecho"
tmux_keys F4
tmux_wait_file "$E2E_DIR/keys.log" 2
log=$(tr '\n' ',' <"$E2E_DIR/keys.log")
[[ $log == "0 59,0 62," ]] || e2e_fail "keys reached the program behind the note: $log"
tmux_stop

# The game's menu bar: Right behind the note leaves "Toiminta" highlighted.
tmux_start "$keppu"
tmux_pass_information
tmux_wait_menu_bar
first=$(tmux_cell_colour 3 3) second=$(tmux_cell_colour 3 18)
behind_note Right
tmux_wait_for "Toiminta"
tmux_wait_menu_bar
[[ $(tmux_cell_colour 3 3) == "$first" && $(tmux_cell_colour 3 18) == "$second" ]] ||
  e2e_fail "the highlight moved behind the note"
# Right in view moves it, so the check above could see a move.
tmux_keys Right
for ((tries = 0; tries < 100; tries++)); do
  [[ $(tmux_cell_colour 3 18) == "$first" ]] && break
  sleep 0.05
done
[[ $(tmux_cell_colour 3 18) == "$first" ]] || e2e_fail "Right in view did not move the highlight"
echo "size_note_keys: ok"
