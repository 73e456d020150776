# Test runs of computer players: maps for them and the way to start one.
#
# write_duel_map FILE: two strength-6 players, "Alfa" and "Beeta", on a
# strip of land on rows 10-12: slot 1 on columns 10-14 with its base at
# (10, 11), slot 2 on 15-19 with its base at (19, 11). Their games are short
# and end with a surrender.

# write_map FILE HEADER PLAYERS OWNER: a map of unconquered land, the
# function OWNER x y setting owner to the slot of square (x, y), 0 for
# water.
write_map() {
  local file=$1 header=$2 players=$3 owner_of=$4 x y a v owner
  {
    printf '%s\r\n%s\r\n' "$header" "$players"
    for ((y = 4; y <= 24; y++)); do
      for ((x = 1; x <= 39; x += 2)); do
        "$owner_of" "$x" "$y"
        a=$owner
        "$owner_of" $((x + 1)) "$y"
        v=$((a * 16 + owner))
        # The stored forms of the bytes that would read as water and a blank.
        ((v == 0)) && v=8
        ((v == 32)) && v=136
        printf "\\$(printf '%03o' "$v")"
      done
    done
    printf '\r\n'
  } >"$file"
}

# The duel's strip: slot 1 on columns 10-14, slot 2 on 15-19, rows 10-12.
duel_strip() {
  owner=0
  (($2 < 10 || $2 > 12 || $1 < 10 || $1 > 19)) || owner=$(($1 <= 14 ? 1 : 2))
}

write_duel_map() {
  write_map "$1" "2 1 1 6 1 " '" Alfa " 6 4 12 0 10 11 1 0 " Beeta " 6 1 9 0 19 11 0 1 ' duel_strip
  [[ $(wc -c <"$1") -eq $((12 + 58 + 420 + 2)) ]] || e2e_fail "$1 was not written whole"
}

# start_at_duel_pull_down PROGRAM: the game started in a folder of its own
# that holds duel.map, through the start-up messages to the open Toiminta
# pull-down.
start_at_duel_pull_down() {
  tmux_new_dir
  write_duel_map "$E2E_DIR/duel.map"
  tmux_start "$1"
  # The information messages each wait for a key; keys typed while the
  # first map grows are thrown away, so the pull-down is opened once the
  # menu bar takes keys.
  tmux_pass_information
  tmux_wait_menu_bar 60
  tmux_keys Enter
  tmux_wait_for "Piirrä kartta"
}

# start_test_run NAME: from the Toiminta pull-down with its first item
# current: Testaus, Testiajo, Aloita uusi, the map NAME.
start_test_run() {
  local i
  for ((i = 0; i < 5; i++)); do tmux_keys Down; done
  tmux_keys Enter
  tmux_wait_for "Testitulos"
  tmux_keys Enter
  tmux_wait_for "Aloita uusi"
  tmux_keys Enter
  tmux_wait_for "Kartta:"
  tmux_keys C-End
  tmux_type "$1"
  tmux_keys Enter
}

# set_computer_delay MS: from the open Toiminta pull-down: Asetukset,
# Konepelin viive MS, and back to the Toiminta pull-down.
set_computer_delay() {
  tmux_keys Right
  tmux_wait_for "Konepelin viive"
  tmux_keys Down Down Enter
  tmux_wait_for "Viive millisekunteina:"
  tmux_keys C-End
  tmux_type "$1"
  tmux_keys Enter
  tmux_wait_for_gone "Viive millisekunteina:"
  tmux_keys Left
  tmux_wait_for "Piirrä kartta"
}
