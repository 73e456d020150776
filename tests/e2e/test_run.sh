# A test run of two computer players through the real binary at a terminal:
# the delay set to 0 from the settings, the run started on a prepared map,
# the test-run line counting games, then the results window.
set -euo pipefail
keppu=$1
source "$(dirname "$0")/lib/tmux.sh"
source "$(dirname "$0")/lib/test_run.sh"

start_at_duel_pull_down "$keppu"

# Asetukset, Konepelin viive: 0 ms; Toiminta, Testaus, Testiajo, Aloita
# uusi, the map "duel".
set_computer_delay 0
start_test_run duel

tmux_wait_for "Testipeli numero 1 alkaa" 10
tmux_wait_for "Testiajo numero: 1" 10
tmux_wait_for "Testiajo numero: 3" 60

# Leave the run: a single Esc during a computer turn asks first.
tmux_keys Escape
tmux_wait_for "Paluu valikoihin"
tmux_type "k"
tmux_wait_menu_bar

# Testaus, Testitulos.
tmux_keys Enter
tmux_wait_for "Testaus"
tmux_keys Enter
tmux_wait_for "Testitulos"
tmux_keys Down Enter
tmux_wait_for "Testitulos:"
# The window is drawn in pieces: its last line says it is whole.
tmux_wait_for "Keskim.kesto:"
screen=$(tmux_cells)
games=$(grep -oE 'Pelejä yht: +[0-9]+' <<<"$screen" | grep -oE '[0-9]+$') || e2e_fail "no game count"
((games >= 2)) || e2e_fail "only $games games were counted"
alfa=$(grep -oE 'Alfa +[0-9]+' <<<"$screen" | grep -oE '[0-9]+$') || e2e_fail "no wins of Alfa"
beeta=$(grep -oE 'Beeta +[0-9]+' <<<"$screen" | grep -oE '[0-9]+$') || e2e_fail "no wins of Beeta"
((alfa + beeta == games)) || e2e_fail "wins $alfa + $beeta do not add up to $games games"
grep -qE 'Keskim\.kesto: [0-9]+\.[0-9]' <<<"$screen" || e2e_fail "no average length"

# Out of the results, the test menu, the pull-down, then the quit question.
tmux_keys Space
tmux_wait_for_gone "Testitulos:"
tmux_keys Escape
tmux_wait_for_gone "Testitulos"
tmux_keys Escape
tmux_wait_for_gone "Piirrä kartta"
tmux_keys Escape
tmux_wait_for "Paina Q"
tmux_type "q"
tmux_wait_dead
echo "ok"
