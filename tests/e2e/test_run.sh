# A test run of two computer players through the real binary at a terminal:
# the delay set to 0 from the settings, the run started on a prepared map,
# the test-run line counting games, then the results window.
set -euo pipefail
keppu=$1
source "$(dirname "$0")/lib/tmux.sh"

E2E_DIR=$(mktemp -d)
E2E_OWN_DIR=$E2E_DIR

# duel.map: two strength-6 players on a strip of land on rows 10-12,
# slot 1 on columns 10-14 with its base at (10, 11), slot 2 on 15-19 with
# its base at (19, 11).
grid_byte() {  # the stored byte of the squares (x, y) and (x + 1, y)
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
{
  printf '2 1 1 6 1 \r\n'
  printf '" Alfa " 6 4 12 0 10 11 1 0 " Beeta " 6 1 9 0 19 11 0 1 \r\n'
  for ((y = 4; y <= 24; y++)); do
    for ((x = 1; x <= 39; x += 2)); do grid_byte "$x" "$y"; done
  done
  printf '\r\n'
} >"$E2E_DIR/duel.map"
[[ $(wc -c <"$E2E_DIR/duel.map") -eq $((12 + 58 + 420 + 2)) ]] || e2e_fail "duel.map was not written whole"

tmux_start "$keppu"
tmux_wait_for "Keppu - The Game"
# The information messages each wait for a key; keys typed while the first
# map grows are thrown away, so Enter is pressed until the pull-down opens.
tmux_press_until "Piirrä kartta" Enter 60

# Asetukset, Konepelin viive: 0 ms.
tmux_keys Right
tmux_wait_for "Konepelin viive"
tmux_keys Down Down Enter
tmux_wait_for "Viive millisekunteina:"
tmux_keys C-End
tmux_type "0"
tmux_keys Enter
tmux_wait_for_gone "Viive millisekunteina:"

# Toiminta, Testaus, Testiajo, Aloita uusi, the map "duel".
tmux_keys Left
tmux_wait_for "Piirrä kartta"
for ((i = 0; i < 5; i++)); do tmux_keys Down; done
tmux_keys Enter
tmux_wait_for "Testitulos"
tmux_keys Enter
tmux_wait_for "Aloita uusi"
tmux_keys Enter
tmux_wait_for "Kartta:"
tmux_keys C-End
tmux_type "duel"
tmux_keys Enter

tmux_wait_for "Testipeli numero 1 alkaa" 10
tmux_wait_for "Testiajo numero: 1" 10
tmux_wait_for "Testiajo numero: 3" 60

# Leave the run: Esc during a computer turn asks first.
for ((i = 0; i < 40; i++)); do
  tmux_keys Escape
  sleep 0.2
  if grep -qF "Paluu valikoihin" <<<"$(tmux_cells)"; then break; fi
done
tmux_wait_for "Paluu valikoihin"
tmux_type "k"
tmux_wait_for "Toiminta"

# Testaus, Testitulos.
tmux_keys Enter
tmux_wait_for "Testaus"
tmux_keys Enter
tmux_wait_for "Testitulos"
tmux_keys Down Enter
tmux_wait_for "Testitulos:"
screen=$(tmux_cells)
games=$(grep -oE 'Pelejä yht: +[0-9]+' <<<"$screen" | grep -oE '[0-9]+$') || e2e_fail "no game count"
((games >= 2)) || e2e_fail "only $games games were counted"
alfa=$(grep -oE 'Alfa +[0-9]+' <<<"$screen" | grep -oE '[0-9]+$') || e2e_fail "no wins of Alfa"
beeta=$(grep -oE 'Beeta +[0-9]+' <<<"$screen" | grep -oE '[0-9]+$') || e2e_fail "no wins of Beeta"
((alfa + beeta == games)) || e2e_fail "wins $alfa + $beeta do not add up to $games games"
grep -qE 'Keskim\.kesto: [0-9]+\.[0-9]' <<<"$screen" || e2e_fail "no average length"

# Out of the results, the test menu, the pull-down, then the quit question.
tmux_keys Space
for ((i = 0; i < 10; i++)); do
  sleep 0.3
  if grep -qF "Paina Q" <<<"$(tmux_cells)"; then break; fi
  tmux_keys Escape
done
tmux_wait_for "Paina Q"
tmux_type "q"
tmux_wait_dead
echo "ok"
