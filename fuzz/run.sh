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
TARGETS=("map_file|2|corpus|map.dict" "key_decoder|1||keys.dict" "text_decoder|1||")
summary=()
failed=0
for row in "${TARGETS[@]}"; do
  IFS='|' read -r name quarters seeds dict <<<"$row"
  time=$((seconds * quarters / 4))
  ((time > 0)) || time=1
  work="$build/corpus/$name"
  mkdir -p "$work"
  args=(-max_total_time="$time" -max_len=4096 -timeout=10 -artifact_prefix="$build/crashes/$name-")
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
