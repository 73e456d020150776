#!/usr/bin/env bash
# The mouse in the terminal: xterm's SGR reports reach the program as
# pointer events on the game's cells (two terminal columns to a cell from 80
# columns on, one below that), what is no click or wheel is dropped, nothing
# comes through behind the size note, and the mouse modes are off again once
# the program has ended; --no-mouse leaves the mouse to the terminal.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
source "$(dirname "$0")/lib/tmux.sh"

# expect_log LINE...: until keys.log holds exactly these lines.
log_is() { [[ $(tr '\n' ',' <"$E2E_DIR/keys.log" 2>/dev/null) == "$1" ]]; }
expect_log() {
  local want
  printf -v want '%s,' "$@"
  tmux_poll 5 log_is "$want" || e2e_fail "keys.log is '$(tr '\n' ',' <"$E2E_DIR/keys.log")', not '$want'"
}

tmux_start_in_shell "$build/keyecho" keys.log 113
tmux_wait_for "keyecho"
[[ $(tmux_mouse_modes) == "1 1" ]] || e2e_fail "keyecho did not ask for SGR mouse reports: $(tmux_mouse_modes)"

# 80 columns: terminal columns 9 and 10 are cell 5; a release, the right
# button, a motion, the wheel sideways and a column past the 40 cells are
# dropped; a key after them shows that they were read.
tmux_mouse 0 9 7
tmux_mouse 0 9 7 m
tmux_mouse 0 10 7
tmux_mouse 2 20 10
tmux_mouse 32 20 10
tmux_mouse 66 20 10
tmux_mouse 64 1 1
tmux_mouse 65 80 25
tmux_mouse 0 200 3
tmux_mouse 0 20 26
tmux_type "a"
expect_log "0 240 5 7" "0 240 5 7" "0 241 1 1" "0 242 40 25" "97"

# 60 columns: one column per cell; past column 40 there is no cell.
tmux_resize 60 25
tmux_wait_for_raw "keyecho: näppäimiä"
tmux_mouse 0 9 7
tmux_mouse 0 41 7
tmux_mouse 0 40 7
tmux_type "b"
expect_log "0 240 5 7" "0 240 5 7" "0 241 1 1" "0 242 40 25" "97" "0 240 9 7" "0 240 40 7" "98"

# Behind the size note a click reaches nothing.
tmux_resize 80 24
tmux_wait_for_raw "(80 x 24)"
tmux_mouse 0 3 3
tmux_resize 70 21
tmux_wait_for_raw "(70 x 21)"
tmux_resize 80 25
tmux_wait_for "keyecho"
tmux_type "c"
expect_log "0 240 5 7" "0 240 5 7" "0 241 1 1" "0 242 40 25" "97" "0 240 9 7" "0 240 40 7" "98" "99"

tmux_type "q"
tmux_wait_shell_done
[[ $(tmux_mouse_modes) == "0 0" ]] || e2e_fail "the mouse modes are still on after the end: $(tmux_mouse_modes)"
tmux_stop

# --no-mouse: the game asks for no reports at all.
tmux_start "$keppu" --no-mouse
tmux_wait_for " Keppu - The Game "
[[ $(tmux_mouse_modes) == "0 0" ]] || e2e_fail "--no-mouse asked for mouse reports: $(tmux_mouse_modes)"
echo "ok"
