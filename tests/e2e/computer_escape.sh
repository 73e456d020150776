#!/usr/bin/env bash
# Esc in a test run of two computer players, through the real binary at a
# terminal: a single Esc at any moment of their turns, the turn changes and
# the messages between the games asks "Paluu valikoihin ? (k/e)", with the
# computers' delay at 100 ms and at 0 ms; "e" lets the run go on and "k"
# leaves it. Prints how many presses were answered and how fast.
set -euo pipefail
keppu=$1
source "$(dirname "$0")/lib/tmux.sh"
source "$(dirname "$0")/lib/test_run.sh"

QUESTION="Paluu valikoihin ? (k/e)"
# How long after the last answer each press comes: the presses fall at
# every phase of the turns.
GAPS=(0 0.05 0.1 0.2 0.3 0.45 0.6 0.8 1.0 1.3 0.15 0.7 0.25 0.9 0.35)
PRESSES=15
LATENCIES=()

now_ms() { local t=$EPOCHREALTIME; echo $((${t/./} / 1000)); }

# Until the question shows, for at most 10 s: 1 when it never does.
wait_question() {
  local until=$(($(now_ms) + 10000))
  while (($(now_ms) < until)); do
    grep -qF -- "$QUESTION" <<<"$(tmux_cells)" && return 0
  done
  return 1
}

# press_series LABEL: PRESSES single Esc presses, each answered "e".
press_series() {
  local i t0
  for ((i = 0; i < PRESSES; i++)); do
    sleep "${GAPS[i % ${#GAPS[@]}]}"  # the moment of the press, not a wait for the screen
    t0=$(now_ms)
    tmux_keys Escape
    wait_question || e2e_fail "$1: press $((i + 1)) of $PRESSES was never answered"
    LATENCIES+=($(($(now_ms) - t0)))
    tmux_type "e"
    tmux_wait_for_gone "$QUESTION"
  done
}

# Leaves the run with a single Esc and "k".
leave_run() {
  tmux_keys Escape
  wait_question || e2e_fail "$1: the Esc to leave was never answered"
  tmux_type "k"
  tmux_wait_for_gone "$QUESTION"
  tmux_wait_menu_bar
}

start_at_duel_pull_down "$keppu"

# Toiminta, Testaus, Testiajo, Aloita uusi, the map "duel"; the computers'
# delay is 100 ms at first.
start_test_run duel
# The first press comes during the message that begins the run.
tmux_wait_for "Testipeli numero 1 alkaa"
PRESSES=1
press_series "the first message"
PRESSES=15
press_series "delay 100 ms"
leave_run "delay 100 ms"

# Asetukset, Konepelin viive: 0 ms; then the run goes on (Jatka vanhaa).
tmux_keys Enter
tmux_wait_for "Piirrä kartta"
set_computer_delay 0
tmux_keys Enter
tmux_wait_for "Testitulos"
tmux_keys Enter
tmux_wait_for "Jatka vanhaa"
tmux_keys Down Enter
tmux_wait_for_gone "Jatka vanhaa"
tmux_wait_for "Testiajo numero:"
press_series "delay 0 ms"
leave_run "delay 0 ms"

tmux_keys Escape
tmux_wait_for "Paina Q"
tmux_type "q"
tmux_wait_dead

sorted=($(printf '%s\n' "${LATENCIES[@]}" | sort -n))
n=${#sorted[@]}
echo "ok: Esc answered $n of $n presses; latency min ${sorted[0]} ms, median ${sorted[n / 2]} ms, max ${sorted[n - 1]} ms"
echo "latencies (ms): ${LATENCIES[*]}"
