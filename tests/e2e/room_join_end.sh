#!/usr/bin/env bash
# keppu --join's state below the game's screen where the terminal has a row
# to spare, and what it does when the room is over for it: the game left by the host
# (status 0), the room's game killed (status 3), the server gone for longer
# than the client's --reconnect tries (status 4). Each way the terminal is
# given back as it was, the title and a line after it say why, and no key
# is waited for. While nothing happens the client sleeps on its socket and
# the keyboard: no wake-ups.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"
source "$(dirname "$0")/lib/test_run.sh"

server=""
stop_all() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  tmux_stop
}
trap stop_all EXIT

start_server() {
  # The rooms' folders lie under TMPDIR: here, so that none outlives the test.
  TMPDIR=$E2E_DIR "$keppu" --serve --port 0 --site "$E2E_DIR" >"$E2E_DIR/serve.out" 2>"$E2E_DIR/serve.err" &
  server=$!
  tmux_wait_file "$E2E_DIR/serve.out" 1
  port=$(grep -o '127\.0\.0\.1:[0-9]*' "$E2E_DIR/serve.out" | cut -d: -f2)
  [[ -n $port ]] || e2e_fail "the server named no port: $(cat "$E2E_DIR/serve.out" "$E2E_DIR/serve.err")"
}

start_join() {
  tmux_new_dir
  write_map "$E2E_DIR/logo1.map" "2 1 1 6 1 " '" Alfa " 0 4 12 0 10 11 1 0 " Beeta " 0 1 9 0 19 11 0 1 ' duel_strip
  : >"$E2E_DIR/index.html"
  start_server
  tmux_start_in_shell "$keppu" --join "http://127.0.0.1:$port/" "$@"
  # A tmux start sets its own EXIT trap, which would leave the server running.
  trap stop_all EXIT
  tmux_wait_for "Keppu - The Game"
  [[ $(tmux_format '#{pane_title}') == "Keppu: yhdistetty" ]] || e2e_fail "title: $(tmux_format '#{pane_title}')"
}

# The client, and its wake-ups: those of all its threads.
join_pid() { ps -o pid= --ppid "$(tmux_pane_pid)" | tr -d ' ' | head -1; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

ended_well() {
  local status=$1 title=$2 line=$3
  tmux_wait_shell_done "$status" "$title"
  [[ $(tmux_format '#{pane_title}') == "Keppu: suljettu: $title" ]] || e2e_fail "title: $(tmux_format '#{pane_title}')"
  e2e_terminal_shows "keppu: the room is closed: $line" || e2e_fail "no line says why: $(tmux_cells)"
  cmp -s "$E2E_DIR/before" "$E2E_DIR/after" ||
    e2e_fail "terminal modes changed: $(cat "$E2E_DIR/before") -> $(cat "$E2E_DIR/after")"
  [[ $(tmux_format '#{alternate_on} #{mouse_sgr_flag}') == "0 0" ]] || e2e_fail "alternate screen or mouse left on"
}

# A terminal with a row to spare shows the state there, the game's screen
# above it whole. The host leaves the game: Esc at the menu bar, then q.
E2E_ROWS=26 start_join
tmux_wait_for_raw "Huone: yhdistetty"
[[ $(tmux_screen | sed -n 26p) == "Huone: yhdistetty"* ]] || e2e_fail "row 26: $(tmux_screen | sed -n 26p)"
tmux_pass_information
tmux_wait_menu_bar 30
tmux_screen | grep -qF "Huone: yhdistetty" || e2e_fail "the state line went with the game's screens"
pid=$(join_pid)
before=$(wakeups "$pid")
sleep 3
after=$(wakeups "$pid")
echo "idle --join: $((after - before)) wake-ups in 3 s"
((after - before <= 1)) || e2e_fail "an idle --join woke $((after - before)) times in 3 s"
tmux_keys Escape
tmux_wait_for "Paina Q lopettaaksesi peli"
tmux_type "q"
ended_well 0 "peli lopetettiin" "the game was left"
stop_all
server=""

# The room's game dies: the server ends the room and says so.
start_join
room=$(ps -o pid= --ppid "$server" | tr -d ' ' | head -1)
[[ -n $room ]] || e2e_fail "the room has no game process"
kill -KILL "$room"
ended_well 3 "huoneen peli kaatui" "the room's game failed or stopped answering"
stop_all
server=""

# The server is killed: the client says it reconnects, tries for the
# seconds of --reconnect, then gives up.
E2E_ROWS=26 start_join --reconnect 8
kill -KILL "$server"
server=""
tmux_wait_for_raw "Huone: yhdistetään uudelleen" 8
[[ $(tmux_format '#{pane_title}') == "Keppu: yhdistetään uudelleen" ]] || e2e_fail "title: $(tmux_format '#{pane_title}')"
tmux_wait_for_raw "shell done" 60
ended_well 4 "yhteys katkesi" "the connection to the server was lost"
echo "ok"
