#!/usr/bin/env bash
# Two terminals in one room of a real server (keppu --serve on 127.0.0.1,
# a free port): the first opens the room with its start map and is Alfa,
# the second joins by the room's link and is Beeta. Both draw the room's
# screen with the game's own renderer; Beeta's keys count only in Beeta's
# turn; the title tells the connection's state, and a server that goes away
# is told as a reconnection, the game's screen still shown.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"
source "$(dirname "$0")/lib/test_run.sh"

tmux_new_dir
write_map "$E2E_DIR/logo1.map" "2 1 1 6 1 " '" Alfa " 0 4 12 0 10 11 1 0 " Beeta " 0 1 9 0 19 11 0 1 ' duel_strip
: >"$E2E_DIR/index.html"

# The rooms' folders lie under TMPDIR: here, so that none outlives the test.
TMPDIR=$E2E_DIR "$keppu" --serve --port 0 --site "$E2E_DIR" >"$E2E_DIR/serve.out" 2>"$E2E_DIR/serve.err" &
server=$!
stop_all() {
  kill "$server" 2>/dev/null || true
  tmux_stop
}
tmux_wait_file "$E2E_DIR/serve.out" 1
port=$(grep -o '127\.0\.0\.1:[0-9]*' "$E2E_DIR/serve.out" | cut -d: -f2)
[[ -n $port ]] || e2e_fail "the server named no port: $(cat "$E2E_DIR/serve.out" "$E2E_DIR/serve.err")"

tmux_start bash -c "$(printf '%q' "$keppu") --join http://127.0.0.1:$port/ 2>link.txt; sleep 30"
trap stop_all EXIT
tmux_wait_for "Keppu - The Game"
[[ $(tmux_format '#{pane_title}') == "Keppu: yhdistetty" ]] || e2e_fail "title: $(tmux_format '#{pane_title}')"
link=$(grep -o 'http://[^ ]*#[0-9a-f]*' "$E2E_DIR/link.txt")
[[ -n $link ]] || e2e_fail "no link: $(cat "$E2E_DIR/link.txt")"
! grep -qF "${link#*#}" "$E2E_DIR/serve.err" || e2e_fail "the server logged the room's link"

e2e_tmux new-window -d -t "$E2E_TARGET" -n beeta -c "$E2E_DIR" "$(printf '%q' "$keppu") --join $link 2>beeta.err; sleep 30"
host=$E2E_TARGET
beeta="$E2E_TARGET:beeta"
as() { E2E_TARGET=$1; }

as "$beeta"
tmux_wait_for "Keppu - The Game"
tmux_keys Space  # only the host is heard in the start-up messages
as "$host"
tmux_pass_information
tmux_wait_menu_bar 30
tmux_keys Enter
tmux_wait_for "Piirrä kartta"
tmux_keys Enter
tmux_wait_for "Alfa"
as "$beeta"
tmux_wait_for "Alfa"
# Beeta's pass in Alfa's turn is not heard; Alfa's is.
tmux_keys S-F1
as "$host"
tmux_keys Right
tmux_keys S-F1
tmux_wait_for "Beeta"
as "$beeta"
tmux_wait_for "Beeta"
tmux_keys S-F1
tmux_wait_for "Alfa"
as "$host"
tmux_wait_for "Alfa"
# The cursor blinks: the screens agree whenever both show it alike.
same_screens() { [[ $(E2E_TARGET=$host tmux_cells) == $(E2E_TARGET=$beeta tmux_cells) ]]; }
tmux_poll 10 same_screens || e2e_fail "the two terminals show different screens"

# A server that is gone all at once, rather than stopped, is tried again.
kill -KILL "$server"
wait "$server" || true
tmux_poll 10 eval '[[ $(tmux_format "#{pane_title}") == "Keppu: yhdistetään uudelleen" ]]' ||
  e2e_fail "title: $(tmux_format '#{pane_title}')"
tmux_wait_for "Alfa"  # the last screen stays
