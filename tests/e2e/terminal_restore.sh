#!/usr/bin/env bash
# The terminal is given back as it was (modes, main screen, cursor, keypad,
# mouse reports)
# however the program ends: normally, by Ctrl-C, by a signal that ends it,
# or by a crash.
set -euo pipefail
build=$(cd "$2" && pwd)
source "$(dirname "$0")/lib/tmux.sh"

# How it ends | the exit status the shell sees
ENDINGS=(
  "normal|0" "C-c|130"
  "TERM|143" "HUP|129" "QUIT|131"
  "SEGV|139" "ABRT|134" "BUS|135" "FPE|136" "ILL|132"
)

for row in "${ENDINGS[@]}"; do
  how=${row%%|*}
  want_status=${row#*|}
  tmux_new_dir
  # A shell that notes the terminal's modes before and after; its own trap
  # keeps it alive through the Ctrl-C, while the program gets the default.
  E2E_PRELUDE=$'trap true INT QUIT\nulimit -c 0' tmux_start_in_shell "$build/keyecho" keys.log 113
  tmux_wait_for "keyecho"
  [[ $(tmux_format '#{alternate_on}') == 1 ]] || e2e_fail "$how: the program did not take the alternate screen"
  [[ $(tmux_mouse_modes) == "1 1" ]] || e2e_fail "$how: the program did not ask for mouse reports"
  case $how in
    normal) tmux_type "q" ;;
    C-c) tmux_keys C-c ;;
    *)
      pid=$(ps -o pid= --ppid "$(tmux_pane_pid)" | tr -d ' ' | head -1)
      kill -s "$how" "$pid"
      ;;
  esac
  tmux_wait_shell_done "$want_status" "$how"
  cmp -s "$E2E_DIR/before" "$E2E_DIR/after" ||
    e2e_fail "$how: terminal modes changed: $(cat "$E2E_DIR/before") -> $(cat "$E2E_DIR/after")"
  flags=$(tmux_format '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag} #{mouse_sgr_flag} #{mouse_any_flag}')
  [[ $flags == "0 1 0 0 0 0" ]] ||
    e2e_fail "$how: alternate screen, cursor, keypad, mouse modes are '$flags', not '0 1 0 0 0 0'"
  tmux_stop
done
echo "ok: ${#ENDINGS[@]} ways out leave the terminal as it was"
