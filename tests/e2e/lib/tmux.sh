# Drives a program in a private tmux server, as a user at a terminal would.
# Source it from an end-to-end script:
#
#   source "$(dirname "$0")/lib/tmux.sh"
#   tmux_start "$keppu"               # 80 x 25, tmux-256color
#   tmux_start_in_shell "$keppu"      # the same, from a shell that keeps its status
#   tmux_wait_for "Keppu - The Game"  # the text as the game's cells hold it
#   tmux_wait_for_gone " Peli "       # until the cells no longer show it
#   tmux_keys F1 C-Left Enter         # tmux key names
#   tmux_type "abc"                   # literal text, UTF-8
#   tmux_click 5 7                    # a click on the game's cell (5, 7)
#   tmux_cells                        # the screen, one cell per character
#   tmux_cell_colour 3 18             # "fg/bg" of a cell, e.g. "231/37"
#
# Settings, read by tmux_start: E2E_COLUMNS (80), E2E_ROWS (25),
# E2E_TERM (tmux-256color), E2E_COLORTERM (unset), E2E_DIR (the working directory, default a fresh
# temporary one that is removed at the end, as one made by tmux_new_dir).
# Every function fails the script (exit 1) with the screen printed when what
# it waits for does not come.

# Each server's socket lies in a folder of its own, made by tmux_start and
# removed by tmux_stop: no two servers ever share a name, and none leaves
# its socket behind in tmux's folder under /tmp.
E2E_SOCKET_DIR=""
E2E_TARGET="main"
E2E_OWN_DIR=""

e2e_tmux() { tmux -S "${E2E_SOCKET_DIR:-/nonexistent}/server" "$@"; }

# Prints the message and the screen, then ends the script as failed.
e2e_fail() {
  echo "FAIL: $*" >&2
  if e2e_tmux has-session -t "$E2E_TARGET" 2>/dev/null; then
    echo "--- screen ---" >&2
    e2e_tmux capture-pane -p -t "$E2E_TARGET" >&2 || true
    echo "--------------" >&2
  fi
  exit 1
}

# tmux_start COMMAND [ARG...]: runs the command in a new server. The pane
# stays after the command ends, so that its end can be examined.
tmux_start() {
  local columns=${E2E_COLUMNS:-80} rows=${E2E_ROWS:-25} term=${E2E_TERM:-tmux-256color}
  if [[ -z ${E2E_DIR:-} ]]; then
    E2E_DIR=$(mktemp -d)
    E2E_OWN_DIR=$E2E_DIR
  fi
  local conf="$E2E_DIR/.tmux-e2e.conf"
  cat >"$conf" <<EOF
set -g status off
set -g remain-on-exit on
set -g extended-keys on
set -g default-terminal "$term"
set -g history-limit 0
set -g exit-empty off
EOF
  trap tmux_stop EXIT
  # A new socket for every start: a client at the socket of a server that
  # is still going away would fail with "server exited unexpectedly".
  E2E_SOCKET_DIR=$(mktemp -d)
  local quoted
  printf -v quoted '%q ' "$@"
  # The pane's colours are the description's alone unless the script asks
  # for 24-bit colour (E2E_COLORTERM), whatever the caller's terminal says.
  if ! (
    unset COLORTERM
    if [[ -n ${E2E_COLORTERM:-} ]]; then export COLORTERM=$E2E_COLORTERM; fi
    e2e_tmux -f "$conf" new-session -d -s "$E2E_TARGET" -x "$columns" -y "$rows" -c "$E2E_DIR" "$quoted"
  ); then
    # tmux's server puts its standard streams on /dev/null when it detaches,
    # and ends at once ("server exited unexpectedly") where that is no device.
    [[ -c /dev/null ]] || e2e_fail "tmux would not start: /dev/null is no device ($(ls -l /dev/null))"
    e2e_fail "tmux would not start"
  fi
}

# tmux_start_in_shell COMMAND [ARG...]: tmux_start of a shell script in
# E2E_DIR that runs the command between two notes of the terminal's modes
# (files before and after), keeps its exit status (file status) and then
# shows "shell done", so that what the command left can be examined.
# E2E_PRELUDE: lines the script runs first.
tmux_start_in_shell() {
  local quoted
  [[ -n ${E2E_DIR:-} ]] || tmux_new_dir
  printf -v quoted '%q ' "$@"
  cat >"$E2E_DIR/run.sh" <<SCRIPT
${E2E_PRELUDE:-}
stty -g >before
$quoted
echo \$? >status
stty -g >after
echo "shell done"
sleep 30
SCRIPT
  tmux_start bash "$E2E_DIR/run.sh"
}

# tmux_wait_shell_done [STATUS [WHAT]]: until the command of
# tmux_start_in_shell has ended; its exit status must be STATUS (0).
tmux_wait_shell_done() {
  local want=${1:-0} what=${2:-}
  tmux_wait_for_raw "shell done"
  [[ $(cat "$E2E_DIR/status") == "$want" ]] || e2e_fail "${what:+$what: }exit status $(cat "$E2E_DIR/status"), not $want"
}

# tmux_start_shell [FILE]: tmux_start of an interactive shell (prompt
# "e2e$ "), once it shows its prompt; with FILE, every byte the pane's
# programs send from then on is kept there.
tmux_start_shell() {
  tmux_start env PS1='e2e$ ' bash --norc --noprofile -i
  tmux_wait_for_raw 'e2e$'
  if [[ -n ${1:-} ]]; then e2e_tmux pipe-pane -O -t "$E2E_TARGET" "cat >>'$1'"; fi
}

# tmux_new_dir: a fresh working directory for the next tmux_start, removed
# by tmux_stop (or at the end of the script) as one tmux_start makes itself.
tmux_new_dir() {
  E2E_DIR=$(mktemp -d)
  E2E_OWN_DIR=$E2E_DIR
}

# Waits for the server to be gone, so that nothing of it outlives the
# script, and removes its socket and the working directory that tmux_start
# made.
e2e_process_gone() { ! kill -0 "$1" 2>/dev/null; }

tmux_stop() {
  local pid
  pid=$(e2e_tmux display-message -p '#{pid}' 2>/dev/null) || pid=""
  e2e_tmux kill-server 2>/dev/null || true
  [[ -z $pid ]] || tmux_poll 5 e2e_process_gone "$pid" || true
  if [[ -n $E2E_SOCKET_DIR ]]; then rm -rf "$E2E_SOCKET_DIR"; E2E_SOCKET_DIR=""; fi
  if [[ -n $E2E_OWN_DIR ]]; then
    rm -rf "$E2E_OWN_DIR"
    [[ ${E2E_DIR:-} != "$E2E_OWN_DIR" ]] || E2E_DIR=""
    E2E_OWN_DIR=""
  fi
}

tmux_keys() { e2e_tmux send-keys -t "$E2E_TARGET" "$@"; }
tmux_type() { e2e_tmux send-keys -t "$E2E_TARGET" -l "$1"; }
# Raw bytes, in hexadecimal: tmux_bytes 1b 5b 31 33 3b 35 75
tmux_bytes() { e2e_tmux send-keys -t "$E2E_TARGET" -H "$@"; }

# tmux_mouse BUTTON COLUMN ROW [M|m]: an xterm SGR mouse report (ESC [ <
# BUTTON ; COLUMN ; ROW M, a press; m, a release) on the terminal's column
# and row. With its mouse off, tmux passes it to the pane byte for byte.
tmux_mouse() { tmux_type "$(printf '\e[<%d;%d;%d%s' "$1" "$2" "$3" "${4:-M}")"; }
# tmux_click X Y: a press and a release of the first button on the game's
# cell X of row Y (its second column where cells are two columns wide).
tmux_click() {
  local column=$1
  if (($(tmux_format '#{pane_width}') >= 80)) && [[ ${E2E_WIDE:-1} == 1 ]]; then column=$((2 * $1)); fi
  tmux_mouse 0 "$column" "$2" M
  tmux_mouse 0 "$column" "$2" m
}
# tmux_mouse_modes: "SGR ANY" of the pane, 1 where its program asked for
# SGR reports and for any mouse reports at all.
tmux_mouse_modes() { tmux_format '#{mouse_sgr_flag} #{mouse_any_flag}'; }

tmux_screen() { e2e_tmux capture-pane -p -t "$E2E_TARGET"; }
tmux_screen_colours() { e2e_tmux capture-pane -p -e -t "$E2E_TARGET"; }

# The screen as the game's cells hold it: where each cell is two terminal
# columns wide (a 40-column screen on 80 columns or more), a cell is its
# left column, or its right one where a frame closes there (" ║", "═╗").
tmux_cells() {
  local width
  width=$(tmux_format '#{pane_width}')
  local LC_ALL=C.UTF-8 line out i l r
  while IFS= read -r line; do
    if ((width >= 80)) && [[ ${E2E_WIDE:-1} == 1 ]]; then
      out=""
      for ((i = 0; i < ${#line}; i += 2)); do
        l=${line:i:1} r=${line:i+1:1}
        case $l$r in
          [" ═─"][╗╝║│┐┘┤╣╢╡╖╕╜╛]) out+=$r ;;
          *) out+=$l ;;
        esac
      done
      printf '%s\n' "$out"
    else
      printf '%s\n' "$line"
    fi
  done < <(tmux_screen)
}

# Takes the SGR sequence at ${line:i} into the caller's fg and bg (SGR
# numbers, "R,G,B" for a 24-bit colour, d for the default) and moves the caller's i past it: the one
# reader of the colours that capture-pane -e gives.
sgr_take() {
  local params p k
  params=${line:i+2}
  params=${params%%m*}
  i=$((i + 3 + ${#params}))
  IFS=';' read -ra p <<<"$params"
  ((${#p[@]})) || p=(0)
  for ((k = 0; k < ${#p[@]}; k++)); do
    case ${p[k]} in
      0 | "") fg=d bg=d ;;
      38 | 48)
        # 5;N, a palette entry, or 2;R;G;B, a 24-bit colour ("R,G,B")
        local colour=${p[k + 2]} step=2
        if [[ ${p[k + 1]} == 2 ]]; then colour=${p[k + 2]},${p[k + 3]},${p[k + 4]} step=4; fi
        if [[ ${p[k]} == 38 ]]; then fg=$colour; else bg=$colour; fi
        k=$((k + step)) ;;
      39) fg=d ;;
      49) bg=d ;;
      3[0-7] | 9[0-7]) fg=${p[k]} ;;
      4[0-7] | 10[0-7]) bg=${p[k]} ;;
    esac
  done
}

# tmux_cell_colour ROW X: "fg/bg" (SGR numbers, d for the default) in
# force at the game's cell X of ROW (terminal column 2X - 1 where cells are
# two columns wide), or "none" past the end of the row.
tmux_cell_colour() {
  local LC_ALL=C.UTF-8
  local line column=$2 i=0 n=0 fg=d bg=d width
  width=$(tmux_format '#{pane_width}')
  if ((width >= 80)) && [[ ${E2E_WIDE:-1} == 1 ]]; then column=$((2 * $2 - 1)); fi
  line=$(tmux_screen_colours | sed -n "${1}p")
  while ((i < ${#line})); do
    if [[ ${line:i:1} == $'\e' ]]; then
      sgr_take
      continue
    fi
    n=$((n + 1))
    if ((n == column)); then
      echo "$fg/$bg"
      return
    fi
    i=$((i + 1))
  done
  echo "none"
}

# A tmux format of the pane: '#{pane_dead}', '#{alternate_on}', ...
tmux_format() { e2e_tmux display-message -p -t "$E2E_TARGET" "$1"; }

tmux_pane_pid() { tmux_format '#{pane_pid}'; }
tmux_resize() { e2e_tmux resize-window -t "$E2E_TARGET" -x "$1" -y "$2"; }

# tmux_poll SECONDS COMMAND [ARG...]: runs the command every 50 ms until it
# succeeds (status 0) or SECONDS have passed (status 1): the one loop every
# wait below is made of.
tmux_poll() {
  local seconds=$1 tries
  shift
  for ((tries = 0; tries < seconds * 20; tries++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Through a here-string: under pipefail, grep -q leaving early would make
# the line-by-line writer fail with SIGPIPE and hide the match.
e2e_cells_show() { grep -qF -- "$1" <<<"$(tmux_cells)"; }
e2e_cells_lack() { ! e2e_cells_show "$1"; }
e2e_terminal_shows() { grep -qF -- "$1" <<<"$(tmux_screen)"; }
e2e_row_of_cells() { sed -n "${1}p" <<<"$(tmux_cells)"; }
e2e_row_is() { [[ $(e2e_row_of_cells "$1") == "$2" ]]; }
e2e_pane_dead() { [[ $(tmux_format '#{pane_dead}') == 1 ]]; }
e2e_file_has_lines() { [[ -f $1 && $(wc -l <"$1") -ge $2 ]]; }

# tmux_wait_for TEXT [SECONDS]: until the cells show TEXT (default 15 s, a
# bound for a busy machine: the wait ends as soon as the text shows).
tmux_wait_for() {
  tmux_poll "${2:-15}" e2e_cells_show "$1" || e2e_fail "the screen never showed: $1"
}

# tmux_wait_for_raw TEXT [SECONDS]: the same on the terminal's own columns.
tmux_wait_for_raw() {
  tmux_poll "${2:-15}" e2e_terminal_shows "$1" || e2e_fail "the terminal never showed: $1"
}

# tmux_wait_for_gone TEXT [SECONDS]: until the cells no longer show TEXT.
tmux_wait_for_gone() {
  tmux_poll "${2:-15}" e2e_cells_lack "$1" || e2e_fail "the screen kept showing: $1"
}

# tmux_menu_bar_ready: true once the menu bar takes keys, that is once the
# title of its open pull-down (row 3) is highlighted.
tmux_menu_bar_ready() { [[ $(tmux_cell_colour 3 3) != "$(tmux_cell_colour 3 18)" ]]; }

# tmux_wait_menu_bar [SECONDS]: until the menu bar takes keys.
tmux_wait_menu_bar() {
  tmux_poll "${1:-15}" tmux_menu_bar_ready || e2e_fail "the menu bar never took the keys"
}

# tmux_press_until_menu_bar KEY [TRIES]: presses KEY every 0.5 s until the
# menu bar takes keys, for a game that drops keys while it sounds; KEY must
# change nothing once the menu bar has them (F10 does not).
tmux_press_until_menu_bar() {
  local key=$1 tries=${2:-20} i
  for ((i = 0; i < tries; i++)); do
    tmux_menu_bar_ready && return 0
    tmux_keys "$key"
    sleep 0.5
  done
  tmux_wait_menu_bar
}

# tmux_wait_row ROW TEXT [SECONDS]: until row ROW of the cells is TEXT. A
# screen is drawn in pieces: what one row shows says little of the others.
tmux_wait_row() {
  tmux_poll "${3:-5}" e2e_row_is "$1" "$2" || e2e_fail "row $1 is '$(e2e_row_of_cells "$1")', not '$2'"
}

# tmux_wait_dead [SECONDS]: until the program in the pane has ended.
tmux_wait_dead() {
  tmux_poll "${1:-5}" e2e_pane_dead || e2e_fail "the program did not end"
}

# tmux_wait_file FILE LINES [SECONDS]: until FILE has at least LINES lines.
tmux_wait_file() {
  tmux_poll "${3:-5}" e2e_file_has_lines "$1" "$2" || e2e_fail "$1 never reached $2 lines"
}

# tmux_pass_information [KEY]: the four information messages of the start,
# each waited for and then dismissed with KEY (Space unless given).
tmux_pass_information() {
  local key=${1:-Space} text
  for text in "Keppu - The Game" "Versio 1.0" "Tehty pitkinä talvi-iltoina" "Onnea valloitusretkille!"; do
    tmux_wait_for " $text "
    tmux_keys "$key"
  done
}
