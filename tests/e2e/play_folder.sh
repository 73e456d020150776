#!/usr/bin/env bash
# ./play keeps its maps out of the checkout: it plays in
# $XDG_DATA_HOME/keppu (or ~/.local/share/keppu), makes that folder on first
# use and names it; a map saved there leaves git status as it was.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/lib/tmux.sh"

work=$(mktemp -d)
status_before=$(git -C "$top" status --porcelain)

# Started with XDG_DATA_HOME: the game, then a map saved as "kotona". A
# shell around it keeps what ./play wrote before the game on the screen.
E2E_DIR=$work
tmux_start bash -c 'env XDG_DATA_HOME="$1/data" KEPPU_MAPS= "$2/play"; echo "play ended $?"; sleep 60' - "$work" "$top"
# The first start may build the game.
tmux_wait_for " Keppu - The Game " 240
tmux_pass_information
tmux_wait_menu_bar
tmux_keys Enter
tmux_wait_for " Lopetus "
tmux_keys Down Down Down Down Enter
tmux_wait_for "Tiedosto:"
tmux_type "kotona"
tmux_keys Enter
tmux_wait_for "║ OK ║"
tmux_keys Space
tmux_wait_for " Talleta kartta "
tmux_keys Escape
tmux_wait_for_gone " Talleta kartta "
tmux_keys Escape
tmux_wait_for "Paina Q lopettaaksesi peli"
tmux_type "q"
tmux_wait_for_raw "play ended 0"
tmux_wait_for_raw "keppu: maps in $work/data/keppu"
[[ -s $work/data/keppu/kotona.map ]] || e2e_fail "kotona.map is not in $work/data/keppu"
[[ ! -e $top/kotona.map ]] || e2e_fail "kotona.map was saved in the checkout"
[[ $(git -C "$top" status --porcelain) == "$status_before" ]] ||
  e2e_fail "git status changed: $(git -C "$top" status --porcelain)"
tmux_stop

# Without XDG_DATA_HOME (or with a relative one): ~/.local/share/keppu.
for data in "" "relative/folder"; do
  E2E_DIR=$work
  tmux_start bash -c 'trap : INT; env HOME="$1/home" XDG_DATA_HOME="$2" KEPPU_MAPS= "$3/play"; echo "play ended $?"; sleep 60' - "$work" "$data" "$top"
  tmux_wait_for " Keppu - The Game " 240
  tmux_keys C-c
  tmux_wait_for_raw "play ended 130"
  tmux_wait_for_raw "keppu: maps in $work/home/.local/share/keppu"
  [[ -d $work/home/.local/share/keppu ]] || e2e_fail "XDG_DATA_HOME='$data': no ~/.local/share/keppu"
  [[ ! -e $work/relative ]] || e2e_fail "a relative XDG_DATA_HOME was used"
  tmux_stop
done
rm -rf "$work"
echo "play_folder: ok"
