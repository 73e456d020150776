#!/usr/bin/env bash
# The command line as a user meets it: --help and --version end at once
# with status 0, a fault ends with one line on stderr and status 2, --maps
# and KEPPU_MAPS choose the folder of maps, a terminal that cannot place
# the cursor is refused with one line and status 1, and TERM unset or
# unknown still plays.
set -euo pipefail
keppu=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/lib/tmux.sh"

work=$(mktemp -d)

# Arguments | status | stdout begins | stderr (one line) begins
CASES=(
  "--help|0|Usage: keppu [OPTION]...|"
  "-h|0|Usage: keppu [OPTION]...|"
  "--version|0|keppu 1.|"
  "-V|0|keppu 1.|"
  "--bogus|2||keppu: unknown option '--bogus'"
  "--maps|2||keppu: --maps needs an argument: --maps DIR"
  "--maps=|2||keppu: --maps needs a folder"
  "--version=2|2||keppu: --version takes no argument"
  "kartta.map|2||keppu: unexpected argument 'kartta.map'"
  "--maps $work/no-such-folder|1||keppu: cannot use the maps folder $work/no-such-folder"
)
for row in "${CASES[@]}"; do
  IFS='|' read -r args want_status want_out want_err <<<"$row"
  read -ra words <<<"$args"
  status=0
  "$keppu" "${words[@]}" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [[ $status == "$want_status" ]] || e2e_fail "keppu $args: status $status, not $want_status"
  if [[ -n $want_out ]]; then
    [[ $(head -1 "$work/out") == "$want_out"* ]] || e2e_fail "keppu $args: stdout is '$(cat "$work/out")'"
    [[ ! -s $work/err ]] || e2e_fail "keppu $args: stderr is '$(cat "$work/err")'"
  else
    [[ ! -s $work/out ]] || e2e_fail "keppu $args: stdout is '$(cat "$work/out")'"
    [[ $(wc -l <"$work/err") == 1 ]] || e2e_fail "keppu $args: stderr is not one line: '$(cat "$work/err")'"
    [[ $(cat "$work/err") == "$want_err"* ]] || e2e_fail "keppu $args: stderr is '$(cat "$work/err")'"
  fi
done
grep -qF -- "--maps DIR" <<<"$("$keppu" --help)" || e2e_fail "--help does not list --maps DIR"

# A map of one row of land for two players named Alfa and Beeta.
write_map() {
  local y x
  {
    printf '2 1 1 6 1 \r\n'
    printf '" %s " 0 4 12 0 5 10 1 0 " Beeta " 0 1 9 0 35 10 0 1 \r\n' "$2"
    for ((y = 4; y <= 24; y++)); do
      for ((x = 1; x <= 39; x += 2)); do
        if ((y == 10)); then printf '\x12'; else printf '\x08'; fi
      done
    done
    printf '\r\n'
  } >"$1"
}
mkdir -p "$work/by-option" "$work/by-variable" "$work/elsewhere"
write_map "$work/by-option/logo1.map" Optio
write_map "$work/by-variable/logo1.map" Muuttuja

# runs_in TEXT COMMAND...: the game started by COMMAND (in a folder without
# maps) shows TEXT on its status panel, so it read the start map from there.
runs_in() {
  local text=$1
  shift
  E2E_DIR=$work/elsewhere
  tmux_start "$@"
  tmux_pass_information
  tmux_wait_for "$text"
  tmux_stop
}
runs_in Optio "$keppu" --maps "$work/by-option"
runs_in Optio "$keppu" "--maps=$work/by-option"
runs_in Muuttuja env KEPPU_MAPS="$work/by-variable" "$keppu"
runs_in Optio env KEPPU_MAPS="$work/by-variable" "$keppu" --maps "$work/by-option"

# A terminal that cannot place the cursor: one line on stderr, status 1,
# and the terminal left alone (no alternate screen, nothing written).
mkdir -p "$work/terminfo"
printf 'nocursor|a printer-like terminal,\n\tam, cols#80, lines#25,\n\tbel=^G, cr=\\r, cud1=\\n, ind=\\n,\n' >"$work/nocursor.ti"
tic -o "$work/terminfo" "$work/nocursor.ti"
for setting in "TERM=dumb" "TERM=nocursor TERMINFO=$work/terminfo"; do
  E2E_DIR=$work/elsewhere
  rm -f "$work/status" "$work/err"
  tmux_start bash -c "env $setting '$keppu' 2>'$work/err'; echo \$? >'$work/status'; sleep 30"
  tmux_wait_file "$work/status" 1
  [[ $(cat "$work/status") == 1 ]] || e2e_fail "$setting: status $(cat "$work/status"), not 1"
  [[ $(wc -l <"$work/err") == 1 ]] || e2e_fail "$setting: stderr is not one line: '$(cat "$work/err")'"
  grep -qF "cannot place the cursor" "$work/err" || e2e_fail "$setting: stderr is '$(cat "$work/err")'"
  [[ -z $(tmux_screen | tr -d ' \n') ]] || e2e_fail "$setting: the program wrote to the terminal"
  tmux_stop
done

# TERM unset or unknown: the built-in sequences, and the game plays.
for setting in "-u TERM" "TERM=no-such-terminal"; do
  read -ra env_args <<<"$setting"
  runs_in Optio env "${env_args[@]}" "$keppu" --maps "$work/by-option"
done

rm -rf "$work"
echo "command_line: ok"
