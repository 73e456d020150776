#!/usr/bin/env bash
# REP in tmux: the game asks at its start whether the terminal repeats
# glyphs, and tmux repeats ASCII only. Every byte the game sends, replayed
# into the terminal model that repeats as tmux does, leaves the screen that
# tmux shows; the game repeats blanks, never a block, shade or frame.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
source "$(dirname "$0")/lib/tmux.sh"

tmux_new_dir
tmux_start_shell "$E2E_DIR/sent"
tmux_keys C-l
tmux_type "$keppu"
tmux_keys Enter
tmux_pass_information
tmux_wait_menu_bar
# Into the game and back: the board, the move bar and the menus drawn again.
tmux_keys Enter
tmux_wait_for "Hyökkäys"
tmux_keys Escape
tmux_wait_menu_bar

model_matches() {
  local model
  model=$("$build/terminal_bench" --screen "$E2E_DIR/sent" --rep ascii)
  [[ $model == "$(tmux_screen | sed 's/ *$//')" ]]
}
tmux_poll 5 model_matches || {
  diff <("$build/terminal_bench" --screen "$E2E_DIR/sent" --rep ascii) <(tmux_screen | sed 's/ *$//') >&2 || true
  e2e_fail "the bytes replayed with REP of ASCII leave another screen than tmux shows"
}
LC_ALL=C grep -qaE $'\e\\[[0-9]*b' "$E2E_DIR/sent" || e2e_fail "the game sent no REP, although tmux repeats ASCII"
# (The start's test itself, a block, REP and the question ESC [ 6 n, aside.)
LC_ALL=C grep -qaP '[\x80-\xff]\e\[[0-9]*b(?!\e\[6n)' "$E2E_DIR/sent" &&
  e2e_fail "REP after a glyph beyond ASCII, which tmux ignores"
echo "ok"
