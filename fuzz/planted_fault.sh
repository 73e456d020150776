#!/bin/bash
# Shows that the map target finds an endless computer turn. A copy of the
# tree gets the fault of one-sided alliances back: the reader takes a map
# whose alliance holds on one side only (and the target no longer checks
# that), and a computer player whose plan changed nothing plans the same
# again for ever. The copy's map target is then fuzzed for the given
# seconds (30 unless given); exit status 0 when it stopped on a turn that
# never ends, 1 when it found nothing or something else.
#   bash fuzz/planted_fault.sh [seconds] [build dir]
set -euo pipefail
seconds=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build-fuzz-planted}
tree="$build/tree"
rm -rf "$tree"
mkdir -p "$tree"
# The sources as they stand, without the build folders.
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - --no-recursion) |
  tar -xf - -C "$tree"

# Each change must apply exactly once, or the copy is not the fault.
plant() {  # file, text, replacement
  local file="$tree/$1"
  local count
  count=$(grep -cF -- "$2" "$file" || true)
  if [[ $count != 1 ]]; then
    echo "planted_fault: \"$2\" is found $count times in $1" >&2
    exit 1
  fi
  TEXT="$2" WITH="$3" perl -0pi -e 's/\Q$ENV{TEXT}\E/$ENV{WITH}/' "$file"
}
plant maps/map_check.cpp "bases_are_sound(map) && alliances_are_sound(map)" "bases_are_sound(map)"
plant rules/computer_turn.cpp "if (same_moment(now, last_plan)) {" "if (false) {"
plant fuzz/map_file_fuzz.cpp "check(allied[p][p] == 1);" ""
plant fuzz/map_file_fuzz.cpp "for (int q = 1; q <= game.player_count; ++q) check(allied[p][q] == allied[q][p]);" ""

cmake -S "$tree/fuzz" -B "$build/obj" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build/obj" -j"$(nproc)" --target map_file_fuzz >/dev/null
work="$build/corpus"
rm -rf "$work" "$build/crashes"
mkdir -p "$work" "$build/crashes"
# The one seed: a base ringed by the other player's conquered squares.
cp "$root/fuzz/corpus/ringed_base.map" "$work/"
args=(-max_total_time="$seconds" -max_len=4096 -timeout=10 -artifact_prefix="$build/crashes/" -dict="$root/fuzz/map.dict")
[[ -n ${FUZZ_SEED:-} ]] && args+=(-seed="$FUZZ_SEED")  # a run to repeat
status=0
started=$SECONDS
"$build/obj/map_file_fuzz" "${args[@]}" "$work" 2>"$build/planted.log" || status=$?
took=$((SECONDS - started))
runs=$(grep -o '^#[0-9]*' "$build/planted.log" | tail -1 || true)
if ((status != 0)) && grep -q "no turn ended" "$build/planted.log"; then
  echo "planted fault: found, an endless computer turn, after ${runs#\#} runs in ${took} s (budget ${seconds} s)"
  exit 0
fi
tail -40 "$build/planted.log" >&2
echo "planted fault: NOT found in ${seconds} s (status $status)" >&2
exit 1
