# Test runs of computer players: a map for them and the way to start one.
#
# write_duel_map FILE: two strength-6 players, "Alfa" and "Beeta", on a
# strip of land on rows 10-12: slot 1 on columns 10-14 with its base at
# (10, 11), slot 2 on 15-19 with its base at (19, 11). Their games are short
# and end with a surrender.

# The stored byte of the squares (x, y) and (x + 1, y).
duel_grid_byte() {
  local x=$1 y=$2 a=0 b=0
  if ((y >= 10 && y <= 12)); then
    ((x >= 10 && x <= 14)) && a=1
    ((x >= 15 && x <= 19)) && a=2
    ((x + 1 >= 10 && x + 1 <= 14)) && b=1
    ((x + 1 >= 15 && x + 1 <= 19)) && b=2
  fi
  local v=$((a * 16 + b))
  ((v == 0)) && v=8
  ((v == 32)) && v=136
  printf "\\$(printf '%03o' "$v")"
}

write_duel_map() {
  local x y
  {
    printf '2 1 1 6 1 \r\n'
    printf '" Alfa " 6 4 12 0 10 11 1 0 " Beeta " 6 1 9 0 19 11 0 1 \r\n'
    for ((y = 4; y <= 24; y++)); do
      for ((x = 1; x <= 39; x += 2)); do duel_grid_byte "$x" "$y"; done
    done
    printf '\r\n'
  } >"$1"
  [[ $(wc -c <"$1") -eq $((12 + 58 + 420 + 2)) ]] || e2e_fail "$1 was not written whole"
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
