#!/usr/bin/env bash
# keppu --join through a proxy that takes the connection and then never
# answers (lib/mute_relay.py). At the start the join gives up after its
# connect limit with the lost connection's status and a line saying so,
# over ws:// and wss:// alike. On reconnecting, a try that gets no answer is
# one failed try: a proxy that answers again is joined on a later try, the
# seat kept; one that stays mute ends the terminal within --reconnect's
# seconds, the terminal given back.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
relay_script=$(cd "$(dirname "$0")/lib" && pwd)/mute_relay.py
source "$(dirname "$0")/lib/tmux.sh"
source "$(dirname "$0")/lib/test_run.sh"

tmux_new_dir
write_map "$E2E_DIR/logo1.map" "2 1 1 6 1 " '" Alfa " 0 4 12 0 10 11 1 0 " Beeta " 0 1 9 0 19 11 0 1 ' duel_strip
: >"$E2E_DIR/index.html"

server="" relays=() starts=()
stop_all() {
  local pid
  for pid in $server "${relays[@]}" "${starts[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in $server "${relays[@]}" "${starts[@]}"; do wait "$pid" 2>/dev/null || true; done
  tmux_stop
}
trap stop_all EXIT

# start_relay NAME BACKEND: a relay to port BACKEND (0: mute from the
# start); its port in relay_port, its log in NAME.relay.err.
start_relay() {
  python3 "$relay_script" "$2" >"$E2E_DIR/$1.relay.out" 2>"$E2E_DIR/$1.relay.err" &
  relays+=($!)
  tmux_wait_file "$E2E_DIR/$1.relay.out" 1 30
  relay_port=$(cat "$E2E_DIR/$1.relay.out")
  [[ $relay_port =~ ^[0-9]+$ ]] || e2e_fail "the relay named no port: $(cat "$E2E_DIR/$1.relay.err")"
}

# At the start, both schemes at once, meanwhile the rest runs: neither
# gets as far as the terminal. timeout only keeps a hung join from
# outliving the test.
start_relay mute 0
for scheme in ws wss; do
  timeout 90 "$keppu" --join "$scheme://127.0.0.1:$relay_port/" </dev/null >/dev/null 2>"$E2E_DIR/$scheme.err" &
  starts+=($!)
done
mute_port=$relay_port

# The rooms' folders lie under TMPDIR: here, so that none outlives the test.
TMPDIR=$E2E_DIR "$keppu" --serve --port 0 --site "$E2E_DIR" >"$E2E_DIR/serve.out" 2>"$E2E_DIR/serve.err" &
server=$!
tmux_wait_file "$E2E_DIR/serve.out" 1 30
port=$(grep -o '127\.0\.0\.1:[0-9]*' "$E2E_DIR/serve.out" | cut -d: -f2)
[[ -n $port ]] || e2e_fail "the server named no port: $(cat "$E2E_DIR/serve.out" "$E2E_DIR/serve.err")"
start_relay room "$port"
room_relay=${relays[-1]}

E2E_ROWS=26 tmux_start_in_shell "$keppu" --join "http://127.0.0.1:$relay_port/" --reconnect 15
trap stop_all EXIT
tmux_wait_for "Keppu - The Game" 30
connected() { [[ $(tmux_format '#{pane_title}') == "Keppu: yhdistetty" ]]; }
connected || e2e_fail "title: $(tmux_format '#{pane_title}')"

# The proxy falls silent: the first try is taken and never answered. Once
# it is, the proxy speaks again, and a later try gets the seat back.
held() { grep -c " held$" "$E2E_DIR/room.relay.err" || true; }
kill -USR1 "$room_relay"
tmux_poll 30 eval '(($(held) >= 1))' || e2e_fail "no try reached the mute proxy: $(cat "$E2E_DIR/room.relay.err")"
kill -USR2 "$room_relay"
tmux_wait_for_raw "Huone: yhdistetään uudelleen" 30
tmux_poll 60 grep -q "participant 1 came back (seat 1, host)" "$E2E_DIR/serve.err" ||
  e2e_fail "the seat was not taken back: $(cat "$E2E_DIR/room.relay.err" "$E2E_DIR/serve.err")"
tmux_poll 30 connected || e2e_fail "title after coming back: $(tmux_format '#{pane_title}')"
tmux_wait_for_raw "Huone: yhdistetty" 30
grep -A1 " held$" "$E2E_DIR/room.relay.err" | grep -q " relayed$" ||
  e2e_fail "the seat came back other than after the unanswered try: $(cat "$E2E_DIR/room.relay.err")"

# The proxy falls silent for good: the tries end within the window.
held_before=$(held)
kill -USR1 "$room_relay"
tmux_poll 60 eval '(($(held) > held_before))' || e2e_fail "no try after the second silence"
tmux_wait_for_raw "shell done" 60
tmux_wait_shell_done 4 "a proxy gone mute"
[[ $(tmux_format '#{pane_title}') == "Keppu: suljettu: yhteys katkesi" ]] || e2e_fail "title: $(tmux_format '#{pane_title}')"
e2e_terminal_shows "keppu: the room is closed: the connection to the server was lost" ||
  e2e_fail "no line says why: $(tmux_cells)"
cmp -s "$E2E_DIR/before" "$E2E_DIR/after" ||
  e2e_fail "terminal modes changed: $(cat "$E2E_DIR/before") -> $(cat "$E2E_DIR/after")"

# The joins at the start: each gave up with status 4 and said why.
for i in 0 1; do
  scheme=$([[ $i == 0 ]] && echo ws || echo wss)
  status=0
  wait "${starts[$i]}" || status=$?
  [[ $status == 4 ]] || e2e_fail "$scheme at the start: status $status, not 4: $(cat "$E2E_DIR/$scheme.err")"
  said=$(cat "$E2E_DIR/$scheme.err")
  [[ $said == "keppu: the connection to the server was lost: 127.0.0.1:$mute_port did not answer within 10 seconds" ]] ||
    e2e_fail "$scheme at the start said: '$said'"
done
starts=()
(($(grep -c " held$" "$E2E_DIR/mute.relay.err") == 2)) || e2e_fail "the starts' connections: $(cat "$E2E_DIR/mute.relay.err")"
echo "ok"
