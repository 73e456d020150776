#!/usr/bin/env bash
# The virtual screen on a real terminal: two columns per cell from 80
# columns on (blocks, shades and horizontal lines continue in the right
# column, a frame closes on its outside), one column per cell below that, the text palette in 256 colours,
# a note when the terminal is too small, a full redraw after a resize and
# after Ctrl-Z and fg.
set -euo pipefail
build=$(cd "$2" && pwd)
source "$(dirname "$0")/lib/tmux.sh"

tmux_new_dir
# Every byte the program sends, to see where it repeats glyphs with REP.
tmux_start_shell "$E2E_DIR/sent"
tmux_type "$build/keyecho keys.log"
tmux_keys Enter
tmux_wait_for "keyecho"

row() { tmux_screen | sed -n "${1}p"; }
# expect_row ROW PREFIX WHAT: until the row begins with PREFIX; a screen
# reaches the terminal in pieces.
expect_row() {
  local got tries
  for ((tries = 0; tries < 100; tries++)); do
    got=$(row "$1")
    [[ $got == "$2"* ]] && return 0
    sleep 0.05
  done
  e2e_fail "$3: row $1 is '$got'"
}

# 80 x 25: every cell two columns wide.
expect_row 2 "██▓▓▒▒░░██▓▓▒▒░░██▓▓▒▒░░██▓▓▒▒░░  ┌────┐  ╔════╗  ╞═╪══╡" "wide cells"
expect_row 1 "k e y e c h o :   n ä p p ä i m i ä" "wide text"
# missing_colour: the first of the palette's colours that rows 2-3 lack.
missing_colour() {
  local sgr colours
  colours=$(tmux_screen_colours | sed -n 2,3p)
  for sgr in "38;5;130" "38;5;124" "38;5;34" "38;5;227" "48;5;37"; do
    [[ $colours == *"[$sgr"* || $colours == *";$sgr"* ]] || { echo "$sgr"; return; }
  done
}
for ((tries = 0; tries < 100; tries++)); do
  [[ -z $(missing_colour) ]] && break
  sleep 0.05
done
[[ -z $(missing_colour) ]] || e2e_fail "colour $(missing_colour) missing from: $(tmux_screen_colours | sed -n 2,3p | od -c | head)"

# 60 x 25: one column per cell.
tmux_resize 60 25
tmux_wait_for_raw "█▓▒░█▓▒░█▓▒░█▓▒░ ┌─┐ ╔═╗ ╞╪╡"
expect_row 1 "keyecho: näppäimiä, Ctrl-C lopettaa" "narrow text"

# 80 x 24 is one row short: the note, then the screen again once it fits.
tmux_resize 80 24
tmux_wait_for_raw "80 x 25"
grep -qF "(80 x 24)" <<<"$(tmux_screen)" || e2e_fail "the note does not say the size now"
grep -qF "keyecho" <<<"$(tmux_screen)" && e2e_fail "the screen shows through the note"
# A burst of resizes while the program runs.
for size in "70 20" "90 30" "39 25" "100 40" "80 25"; do
  read -r c r <<<"$size"
  tmux_resize "$c" "$r"
  sleep 0.02
done
tmux_wait_for_raw "██▓▓▒▒░░██▓▓▒▒░░"
expect_row 2 "██▓▓▒▒░░██▓▓▒▒░░██▓▓▒▒░░██▓▓▒▒░░  ┌────┐" "after the resizes"
expect_row 1 "k e y e c h o :   n ä p p ä i m i ä" "text after the resizes"
# tmux repeats ASCII, not blocks or frames: the start's test found that,
# and the repaints after it repeat the blanks of row 1 and nothing else.
LC_ALL=C grep -qaE $'\e\\[[0-9]*b' "$E2E_DIR/sent" || e2e_fail "no REP was sent, although tmux repeats ASCII"
# (The test itself, a block, REP and the question ESC [ 6 n, aside.)
LC_ALL=C grep -qaP '[\x80-\xff]\e\[[0-9]*b(?!\e\[6n)' "$E2E_DIR/sent" &&
  e2e_fail "REP after a glyph beyond ASCII, which tmux ignores"

# Keys still arrive, Ctrl-Z gives the shell back, fg redraws everything.
tmux_keys F1
tmux_wait_file "$E2E_DIR/keys.log" 1
tmux_keys C-z
tmux_wait_for_raw "Stopped"
[[ $(tmux_format '#{alternate_on}') == 0 ]] || e2e_fail "Ctrl-Z left the alternate screen on"
tmux_type "fg"
tmux_keys Enter
tmux_wait_for_raw "██▓▓▒▒░░██▓▓▒▒░░"
expect_row 2 "██▓▓▒▒░░██▓▓▒▒░░██▓▓▒▒░░██▓▓▒▒░░  ┌────┐" "after fg"
tmux_keys F3
tmux_wait_file "$E2E_DIR/keys.log" 2
[[ $(sed -n 2p "$E2E_DIR/keys.log") == "0 61" ]] || e2e_fail "after fg F3 gave $(sed -n 2p "$E2E_DIR/keys.log")"
tmux_keys C-c
tmux_wait_for_raw 'e2e$'

# Where the terminal says it shows 24-bit colour, the palette comes exact:
# brown is 170,85,0, not the nearest entry's 175,95,0.
tmux_keys C-l
tmux_type "COLORTERM=truecolor $build/keyecho keys.log"
tmux_keys Enter
tmux_wait_for "keyecho"
exact_colour_missing() {
  local sgr colours
  colours=$(tmux_screen_colours | sed -n 2,3p)
  for sgr in "38;2;170;85;0" "38;2;170;0;0" "38;2;0;170;0" "38;2;255;255;85" "48;2;0;170;170"; do
    [[ $colours == *"[$sgr"* || $colours == *";$sgr"* ]] || return 0
  done
  return 1
}
tmux_poll 5 eval '! exact_colour_missing' ||
  e2e_fail "24-bit colours missing from: $(tmux_screen_colours | sed -n 2,3p | od -c | head)"
grep -qF "38;5;" <<<"$(tmux_screen_colours)" && e2e_fail "palette entries beside 24-bit colour"
tmux_keys C-c
tmux_wait_for_raw 'e2e$'
echo "ok"
