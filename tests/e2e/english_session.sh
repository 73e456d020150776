#!/usr/bin/env bash
# The game in English, chosen by LANG as a user's terminal sets it, through
# the real binary in tmux: the start messages, the menus, a help page, an
# attack, a map saved and saved over (the answer "y"), then quit with q. The
# map saved in English then starts the game in Finnish, its players' names
# kept as they were saved.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"

E2E_DIR=$(mktemp -d)
leave() { tmux_stop; rm -rf "$E2E_DIR"; }
trap leave EXIT
E2E_PRELUDE="unset LANGUAGE LC_ALL LC_MESSAGES; export LANG=en_US.UTF-8"
tmux_start_in_shell "$keppu"
trap leave EXIT  # the start put its own trap in place of ours

for text in "Keppu - The Game" "Version 1.0" "Made on long winter evenings" "Good luck with your conquests!"; do
  tmux_wait_for " $text "
  tmux_keys Space
done
tmux_wait_for "Actions        Settings        Help"
tmux_wait_for "Round:"
tmux_wait_menu_bar

# The pull-downs and a help page.
tmux_keys Enter
tmux_wait_for " Quit "
tmux_keys Right
tmux_wait_for " Sound effects "
tmux_keys Right
tmux_wait_for " How to play "
tmux_keys Enter
tmux_wait_for "How to play:"
tmux_wait_for "THE IDEA OF THE GAME:"
tmux_keys PageDown
tmux_wait_for "1. ATTACK: (F1)"
tmux_keys Escape
tmux_wait_for_gone "1. ATTACK: (F1)"
tmux_keys Escape
tmux_wait_for_gone " How to play "
tmux_keys Right
tmux_wait_menu_bar

# A game: an attack without its six crosses asks first; F1 goes on.
tmux_keys Enter Enter
tmux_wait_for "Attack     Guerrilla   Defence"
tmux_keys F1
tmux_wait_for "Fewer than 6 crosses. F1 if OK"
tmux_keys F1
tmux_wait_for_gone "Fewer than 6 crosses"
# The first of the six draws.
tmux_wait_for "Draws: 5" 10
tmux_keys Escape
tmux_wait_menu_bar 10

# Save, then save over it: the question takes y for yes.
tmux_keys Enter Down Down Down Down Enter
tmux_wait_for "File:"
tmux_type "english"
tmux_keys Enter
tmux_wait_for "║ OK ║"
tmux_keys Space
tmux_wait_for " Save map "
tmux_keys Enter
tmux_wait_for "File:"
tmux_keys Enter
tmux_wait_for "Overwrite the file"
tmux_wait_for "english.map? (y/n)"
tmux_type "y"
tmux_wait_for "║ OK ║"
tmux_keys Space
tmux_wait_for " Save map "
tmux_keys Escape
tmux_wait_for_gone " Save map "
tmux_keys Escape
tmux_wait_for "Press Q to quit the game"
tmux_type "q"
tmux_wait_shell_done
[[ -f $E2E_DIR/english.map ]] || e2e_fail "english.map was not saved"
grep -q '" Red ' "$E2E_DIR/english.map" || e2e_fail "english.map does not name its first player Red"

# The same map starts the game in Finnish: the menus are Finnish, the names
# what was saved.
tmux_stop
cp "$E2E_DIR/english.map" "$E2E_DIR/logo1.map"
E2E_PRELUDE="unset LANGUAGE LC_ALL LC_MESSAGES; export LANG=fi_FI.UTF-8"
tmux_start_in_shell "$keppu"
trap leave EXIT  # the start put its own trap in place of ours
tmux_pass_information
tmux_wait_for "Toiminta       Asetukset       Apua"
tmux_wait_for "Kierros:"
tmux_wait_row 2 "  Vallatut:    0   0   0   0     Red"
tmux_wait_menu_bar
tmux_keys Escape
tmux_wait_for "Paina Q lopettaaksesi peli"
tmux_type "q"
tmux_wait_shell_done
echo "ok: English session, its map in Finnish"
