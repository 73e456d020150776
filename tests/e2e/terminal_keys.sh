#!/usr/bin/env bash
# Every key the game tells apart, typed through tmux, reaches the program as
# its DOS code: under a terminal whose description has the modified keys
# (tmux-256color) and under one that lacks them (screen-256color).
set -euo pipefail
build=$(cd "$2" && pwd)
source "$(dirname "$0")/lib/tmux.sh"

# tmux key (or "-l TEXT" for literal text, "-H BYTES" for raw bytes) | codes
KEYS=(
  "F1|0 59" "F3|0 61" "F4|0 62" "F10|0 68" "S-F1|0 84"
  "F2|0 60" "F5|0 63" "F6|0 64" "F7|0 65" "F8|0 66" "F9|0 67" "F12|0 134"
  "Up|0 72" "Down|0 80" "Left|0 75" "Right|0 77"
  "Home|0 71" "End|0 79" "PPage|0 73" "NPage|0 81" "IC|0 82" "DC|0 83"
  "C-Left|0 115" "C-Right|0 116" "C-Home|0 119" "C-End|0 117" "C-Up|0 141" "C-Down|0 145"
  "BSpace|8" "Tab|9" "Enter|13" "Escape|27" "Space|32"
  "C-a|1" "C-o|15" "C-v|22" "C-y|25" "C-j|10" "C-Enter|10"
  "-l ä|132" "-l ö|148" "-l Ä|142" "-l Ö|153" "-l å|134" "-l Å|143" "-l k|107" "-l Q|81"
  "-l 0|48" "-l 1|49" "-l 2|50" "-l 3|51" "-l 4|52" "-l 5|53" "-l 6|54" "-l 7|55" "-l 8|56" "-l 9|57"
  # Ctrl-Enter as terminals with the kitty keyboard protocol send it.
  "-H 1b 5b 31 33 3b 35 75|10"
)

for term in tmux-256color screen-256color; do
  E2E_TERM=$term
  tmux_new_dir
  log=$E2E_DIR/keys.log
  : >"$log"
  tmux_start "$build/keyecho" "$log"
  tmux_wait_for "keyecho"
  n=0
  for row in "${KEYS[@]}"; do
    key=${row%%|*}
    want=${row#*|}
    case $key in
      "-l "*) tmux_type "${key#-l }" ;;
      "-H "*) read -ra bytes <<<"${key#-H }"; tmux_bytes "${bytes[@]}" ;;
      *) tmux_keys "$key" ;;
    esac
    n=$((n + 1))
    tmux_wait_file "$log" "$n"
    got=$(sed -n "${n}p" "$log")
    [[ $got == "$want" ]] || e2e_fail "$term: $key gave '$got', not '$want'"
  done
  # Nothing more arrived than one key per key: a last key comes next.
  tmux_type "z"
  tmux_wait_file "$log" $((n + 1))
  [[ $(sed -n "$((n + 1))p" "$log") == 122 ]] || e2e_fail "$term: extra keys: $(tail -n +$((n + 1)) "$log" | tr '\n' ' ')"
  tmux_stop
done
echo "ok: ${#KEYS[@]} keys under two terminal types"
