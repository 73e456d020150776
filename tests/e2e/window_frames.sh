#!/usr/bin/env bash
# Window frames on a terminal of two columns per cell close on the outside of
# their cells on both sides: a left edge in the first column of its cell, a
# right edge in the last, and the terminal column beyond either edge shows
# what lay there before the window opened. Checked row by row and column by
# column on a pull-down, a message and the player table.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"

# The whole screen, one file line per terminal column: "ROW COL ch fg/bg"
# (fg, bg: the SGR numbers in force, d for the default; the colours of one
# row go on into the next until changed).
snapshot() {  # snapshot FILE
  local LC_ALL=C.UTF-8 line i row=0 col fg=d bg=d
  while IFS= read -r line; do
    row=$((row + 1)) i=0 col=0
    while ((i < ${#line})); do
      if [[ ${line:i:1} == $'\e' ]]; then
        sgr_take
        continue
      fi
      echo "$row $col ${line:i:1} $fg/$bg"
      i=$((i + 1)) col=$((col + 1))
    done
    # Blanks at a row's end may be left out: they are blanks all the same.
    for (( ; col < 80; col++)); do echo "$row $col _ $fg/$bg"; done
  done < <(tmux_screen_colours) >"$1"
}

# A snapshot once two in a row agree: the frame is drawn whole.
snapshot_settled() {  # snapshot_settled FILE
  local tries
  snapshot "$1"
  for ((tries = 0; tries < 50; tries++)); do
    sleep 0.05
    snapshot "$1.again"
    cmp -s "$1" "$1.again" && return 0
    mv "$1.again" "$1"
  done
  e2e_fail "the screen never settled"
}

column_at() {  # column_at FILE ROW COL: "ch fg/bg"
  grep -m1 "^$2 $3 " "$1" | cut -d' ' -f3-
}

# check_frame BEFORE AFTER WHAT: the newly opened frame (the first top-left
# corner that BEFORE did not show) closes on the outside of its cells.
check_frame() {
  local before=$1 after=$2 what=$3 top="" left="" right="" bottom="" row col ch
  while read -r row col ch _; do
    [[ $ch == "╔" ]] || continue
    [[ $(column_at "$before" "$row" "$col") == "╔ "* ]] && continue
    top=$row left=$col
    break
  done <"$after"
  [[ -n $top ]] || e2e_fail "$what: no new frame"
  for ((col = left + 1; col < 80; col++)); do
    ch=$(column_at "$after" "$top" "$col")
    [[ $ch == "╗ "* ]] && { right=$col; break; }
  done
  [[ -n $right ]] || e2e_fail "$what: no top-right corner on row $top"
  for ((row = top + 1; row <= 25; row++)); do
    ch=$(column_at "$after" "$row" "$left")
    [[ $ch == "╚ "* ]] && { bottom=$row; break; }
    [[ $ch == "║ "* ]] || e2e_fail "$what: row $row column $left shows '$ch', not the left edge"
  done
  [[ -n $bottom ]] || e2e_fail "$what: no bottom-left corner"
  ((left % 2 == 0)) || e2e_fail "$what: the left edge is in column $left, the second of its cell"
  ((right % 2 == 1)) || e2e_fail "$what: the right edge is in column $right, the first of its cell"
  local want_right inside
  for ((row = top; row <= bottom; row++)); do
    case $row in
      "$top") want_right="╗" inside="═" ;;
      "$bottom") want_right="╝" inside="═" ;;
      *) want_right="║" inside=" " ;;
    esac
    ch=$(column_at "$after" "$row" "$right")
    [[ $ch == "$want_right "* ]] || e2e_fail "$what: row $row column $right shows '$ch', not $want_right"
    ch=$(column_at "$after" "$row" $((right - 1)))
    [[ $ch == "$inside "* ]] || e2e_fail "$what: row $row column $((right - 1)) shows '$ch' inside the right edge"
    # Beyond the edges: what lay behind the window, character and colours.
    if ((left > 0)); then
      [[ $(column_at "$after" "$row" $((left - 1))) == "$(column_at "$before" "$row" $((left - 1)))" ]] ||
        e2e_fail "$what: row $row column $((left - 1)) left of the frame changed"
    fi
    if ((right < 79)); then
      [[ $(column_at "$after" "$row" $((right + 1))) == "$(column_at "$before" "$row" $((right + 1)))" ]] ||
        e2e_fail "$what: row $row column $((right + 1)) right of the frame changed"
    fi
  done
  echo "$what: rows $top-$bottom, edges in columns $left and $right"
}

tmux_start "$keppu"
tmux_pass_information
tmux_wait_for "Toiminta       Asetukset       Apua"
tmux_wait_menu_bar

# A pull-down over the board.
snapshot_settled "$E2E_DIR/board"
tmux_keys Enter
tmux_wait_for " Lopetus "
snapshot_settled "$E2E_DIR/pull-down"
check_frame "$E2E_DIR/board" "$E2E_DIR/pull-down" "the pull-down"

# A message over the pull-down and the board: Info.
tmux_keys Up Up
for ((tries = 0; tries < 100; tries++)); do  # Info highlighted, yellow on cyan
  [[ $(tmux_cell_colour 12 3) == "227/37" ]] && break
  sleep 0.05
done
[[ $(tmux_cell_colour 12 3) == "227/37" ]] || e2e_fail "Info never highlighted"
snapshot_settled "$E2E_DIR/pull-down"
tmux_keys Enter
tmux_wait_for "Keppu - The Game"
snapshot_settled "$E2E_DIR/message"
check_frame "$E2E_DIR/pull-down" "$E2E_DIR/message" "the message"
tmux_keys Space
for text in "Versio 1.0" "Tehty pitkinä talvi-iltoina" "Onnea valloitusretkille!"; do
  tmux_wait_for " $text "
  tmux_keys Space
done
tmux_wait_for_gone "Onnea valloitusretkille!"

# The player table over the second pull-down; it reaches the screen's last
# column, so only its left side has a column beyond it.
tmux_keys Right
tmux_wait_for "Pelaajien tiedot"
snapshot_settled "$E2E_DIR/settings"
tmux_keys Enter
tmux_wait_for "Liitot:"
snapshot_settled "$E2E_DIR/table"
check_frame "$E2E_DIR/settings" "$E2E_DIR/table" "the player table"
echo "ok"
