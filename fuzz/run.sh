#!/bin/bash
# Builds the map reader's fuzz target with clang and runs it for a bounded
# time (seconds, 60 unless given). Exit status 0 when nothing was found.
#   bash fuzz/run.sh [seconds] [build dir]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build-fuzz}
cmake -S "$root/fuzz" -B "$build" -G "Unix Makefiles" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j2 --target map_reader_fuzz
work="$build/corpus"
mkdir -p "$work" "$build/crashes"
cd "$build"
"$build/map_reader_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$build/crashes/" -dict="$root/fuzz/map.dict" "$work" "$root/fuzz/corpus"
