# keppu --test-run as a user at a shell meets it: the results on stdout and
# nothing else there, the same whatever --jobs says, a damaged map and a
# human player refused, games that never end listed by seed, a bare map
# name found in the maps folder (with or without .map), and on a terminal a progress line on
# stderr that is gone when the run ends.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"
source "$(dirname "$0")/lib/test_run.sh"

work=$(mktemp -d)
E2E_DIR=$work

# Two islands of four squares, far apart.
islands() {
  owner=0
  if (($1 >= 5 && $1 <= 6 && $2 >= 5 && $2 <= 6)); then owner=1
  elif (($1 >= 35 && $1 <= 36 && $2 >= 20 && $2 <= 21)); then owner=2
  fi
}

write_map "$work/duel.map" "2 1 1 6 1 " '" Alfa " 3 4 12 0 10 11 1 0 " Beeta " 5 1 9 0 19 11 0 1 ' duel_strip
write_map "$work/ihminen.map" "2 1 1 6 1 " '" Alfa " 3 4 12 0 10 11 1 0 " Beeta " 0 1 9 0 19 11 0 1 ' duel_strip
write_map "$work/saaret.map" "2 1 1 6 1 " '" Alfa " 6 4 12 0 5 5 1 0 " Beeta " 6 1 9 0 35 20 0 1 ' islands
head -c 200 "$work/duel.map" >"$work/rikki.map"
cd "$work"

# run NAME ARGS...: stdout to NAME.out, stderr to NAME.err, the status to
# NAME.status; never from a terminal.
run() {
  local name=$1 status=0
  shift
  "$keppu" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null || status=$?
  echo "$status" >"$work/$name.status"
}
expect_status() { [[ $(cat "$work/$1.status") == "$2" ]] || e2e_fail "$1: status $(cat "$work/$1.status"), not $2: $(cat "$work/$1.err")"; }

run one --test-run duel.map --games 30 --seed 7
expect_status one 0
[[ ! -s $work/one.err ]] || e2e_fail "stderr off a terminal: $(cat "$work/one.err")"
[[ $(head -1 "$work/one.out") == "Testitulos: duel.map, siemenet 7-36" ]] || e2e_fail "first line: $(head -1 "$work/one.out")"
grep -qx "Pelejä yht:   30" "$work/one.out" || e2e_fail "not 30 games: $(cat "$work/one.out")"
grep -qE '^Keskim\.kesto: [0-9]+\.[0-9]$' "$work/one.out" || e2e_fail "no average length: $(cat "$work/one.out")"
alfa=$(grep -oE '^Alfa +[0-9]+' "$work/one.out" | grep -oE '[0-9]+$') || e2e_fail "no wins of Alfa"
beeta=$(grep -oE '^Beeta +[0-9]+' "$work/one.out" | grep -oE '[0-9]+$') || e2e_fail "no wins of Beeta"
((alfa + beeta == 30)) || e2e_fail "wins $alfa + $beeta are not the 30 games"
grep -qE '^Alfa +[0-9]+ +[0-9.]+ % \(95 %: [0-9.]+-[0-9.]+ %\)$' "$work/one.out" || e2e_fail "no share: $(cat "$work/one.out")"

# As the game's own dialogs take it, the name may leave out .map.
run bare --test-run duel --games 30 --seed 7
expect_status bare 0
cmp -s "$work/one.out" "$work/bare.out" || e2e_fail "without .map: $(cat "$work/bare.out") $(cat "$work/bare.err")"
run missing --test-run puuttuu --games 3
expect_status missing 1
[[ $(cat "$work/missing.err") == "keppu: puuttuu: Tiedostoa ei löydy levyltä." ]] || e2e_fail "missing: $(cat "$work/missing.err")"

run four --test-run duel.map --games 30 --seed 7 --jobs 4
expect_status four 0
cmp -s "$work/one.out" "$work/four.out" || e2e_fail "--jobs 4 printed otherwise: $(diff "$work/one.out" "$work/four.out")"

run damaged --test-run rikki.map
expect_status damaged 1
[[ $(cat "$work/damaged.err") == "keppu: rikki.map: Tiedostoa ei löydy levyltä." ]] || e2e_fail "damaged: $(cat "$work/damaged.err")"
[[ ! -s $work/damaged.out ]] || e2e_fail "damaged map gave results"

run human --test-run ihminen.map
expect_status human 2
[[ $(wc -l <"$work/human.err") == 1 ]] || e2e_fail "human: not one line: $(cat "$work/human.err")"
grep -qF "ihminen.map: player 2 (Beeta) is a human" "$work/human.err" || e2e_fail "human: $(cat "$work/human.err")"
[[ ! -s $work/human.out ]] || e2e_fail "human map gave results"

run stuck --test-run saaret.map --games 3 --seed 41
expect_status stuck 0
grep -qx "Testipelejä ei pelattu" "$work/stuck.out" || e2e_fail "stuck: $(cat "$work/stuck.out")"
grep -qx "Keskeytetyt:  3 (kierrosraja 300), siemenet:" "$work/stuck.out" || e2e_fail "stuck: $(cat "$work/stuck.out")"
grep -qx "  41 42 43" "$work/stuck.out" || e2e_fail "stuck seeds: $(cat "$work/stuck.out")"

run lone --games 5
expect_status lone 2
grep -qF "keppu: --games, --seed and --jobs go with --test-run MAP" "$work/lone.err" || e2e_fail "lone: $(cat "$work/lone.err")"

# A bare name that is not here is a map of the maps folder.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
run folder --test-run duel.map --games 30 --seed 7 --maps "$work"
expect_status folder 0
cmp -s "$work/one.out" "$work/folder.out" || e2e_fail "through --maps: $(cat "$work/folder.out") $(cat "$work/folder.err")"
run folder_bare --test-run duel --games 30 --seed 7 --maps "$work"
expect_status folder_bare 0
cmp -s "$work/one.out" "$work/folder_bare.out" || e2e_fail "without .map through --maps: $(cat "$work/folder_bare.err")"
status=0
KEPPU_MAPS=$work "$keppu" --test-run duel.map --games 30 --seed 7 >"$work/variable.out" 2>&1 </dev/null || status=$?
((status == 0)) || e2e_fail "through KEPPU_MAPS: status $status"
cmp -s "$work/one.out" "$work/variable.out" || e2e_fail "through KEPPU_MAPS: $(cat "$work/variable.out")"
cd "$work"

# At a terminal: the same results on stdout, and the progress line on the
# terminal is blanked at the end.
tmux_start bash -c "trap : INT; \"\$0\" --test-run duel.map --games 30 --seed 7 >tty.out; echo \"ended \$?\"; sleep 600" "$keppu"
tmux_wait_for_raw "ended 0" 60
cmp -s "$work/one.out" "$work/tty.out" || e2e_fail "at a terminal stdout differs: $(cat "$work/tty.out")"
grep -qF "games" <<<"$(tmux_screen)" && e2e_fail "the progress line was left on the screen"
tmux_stop

# A long run shows games done, the rate and the time left, and Ctrl-C ends
# it with its workers.
tmux_start bash -c "trap : INT; \"\$0\" --test-run \"\$1\" --games 1000000 --jobs 2 >long.out; echo \"ended \$?\"; sleep 600" \
  "$keppu" "$work/saaret.map"
tmux_wait_for_raw "/1000000 games, " 30
tmux_wait_for_raw " games/s, " 30
tmux_wait_for_raw " left" 30
workers=$(pgrep -c -f "^$keppu --test-run $work/saaret.map") || true
((workers == 3)) || e2e_fail "$workers processes of the run, not the program and its two workers"
tmux_keys C-c
tmux_wait_for_raw "ended 130" 30
[[ ! -s $work/long.out ]] || e2e_fail "an interrupted run printed: $(cat "$work/long.out")"
for ((i = 0; i < 100; i++)); do
  pgrep -f "^$keppu --test-run $work/saaret.map" >/dev/null || break
  sleep 0.1
done
pgrep -f "^$keppu --test-run $work/saaret.map" >/dev/null && e2e_fail "workers outlived Ctrl-C"
E2E_OWN_DIR=$work  # the last stop removes the folder
echo "ok"
