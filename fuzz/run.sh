#!/bin/bash
# Builds the fuzz targets with clang and runs each for its share of a
# bounded time (seconds, 60 unless given): the map files half of it, the
# key decoder and the text decoder a quarter each. Prints the executions of
# each target. Exit status 0 when nothing was found.
#   bash fuzz/run.sh [seconds] [build dir]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build-fuzz}
cmake -S "$root/fuzz" -B "$build" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j"$(nproc)" --target map_file_fuzz key_decoder_fuzz text_decoder_fuzz
mkdir -p "$build/crashes"
cd "$build"

# Target | share of the time in quarters | its seeds and dictionary in fuzz/
# | the longest input: map files up to one byte past the reader's limit
TARGETS=("map_file|2|corpus|map.dict|1048577" "key_decoder|1||keys.dict|4096" "text_decoder|1|||4096")

# Two seeds at the map reader's limit of a mebibyte: stray returns before
# the grid, so that the grid's last byte is the limit's last, or one past.
limit_seeds() {
  local seed="$root/fuzz/corpus/two_players.map" work=$1
  local head grid extra
  head=$(head -n 2 "$seed" | wc -c)
  grid=$(($(wc -c <"$seed") - head - 2))
  for extra in 0 1; do
    [[ -e $work/limit_$extra ]] && continue
    { head -c "$head" "$seed"
      head -c $(((1 << 20) - head - grid + extra)) /dev/zero | tr '\0' '\r'
      tail -c +$((head + 1)) "$seed" | head -c "$grid"; } >"$work/limit_$extra"
  done
}
summary=()
failed=0
for row in "${TARGETS[@]}"; do
  IFS='|' read -r name quarters seeds dict max_len <<<"$row"
  time=$((seconds * quarters / 4))
  ((time > 0)) || time=1
  work="$build/corpus/$name"
  mkdir -p "$work"
  [[ $name == map_file ]] && limit_seeds "$work"
  args=(-max_total_time="$time" -max_len="$max_len" -timeout=10 -artifact_prefix="$build/crashes/$name-")
  [[ -n $dict ]] && args+=(-dict="$root/fuzz/$dict")
  dirs=("$work")
  [[ -n $seeds ]] && dirs+=("$root/fuzz/$seeds")
  status=0
  "$build/${name}_fuzz" "${args[@]}" "${dirs[@]}" 2>"$build/$name.log" || status=$?
  runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$build/$name.log" | tail -1 || true)
  if ((status != 0)); then
    tail -40 "$build/$name.log" >&2
    summary+=("$name: FAILED (status $status), see $build/$name.log")
    failed=1
  else
    summary+=("$name: ${runs:-no summary} (${time} s)")
  fi
done
printf 'fuzz: %s\n' "${summary[@]}"
exit "$failed"
