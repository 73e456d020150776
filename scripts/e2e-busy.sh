#!/usr/bin/env bash
# The end-to-end tests on a busy machine: the whole e2e label RUNS times in
# a row (10 unless given) while every core is kept busy by stress-ng, for
# at most 30 minutes. Stops at the first failing run. Needs a build in
# build/test (./run-tests makes one).
#
#   scripts/e2e-busy.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/need-packages.sh "${LOAD_PACKAGES[@]}"
runs=${1:-10}
cores=$(nproc)

stress-ng --cpu "$cores" --timeout 1800s --quiet &
hogs=$!
trap 'kill "$hogs" 2>/dev/null || true; wait "$hogs" 2>/dev/null || true' EXIT

for ((run = 1; run <= runs; run++)); do
  start=$(date +%s)
  if ! ctest --test-dir build/test -L e2e -j"$cores" --output-on-failure >"build/e2e-busy-$run.log" 2>&1; then
    echo "run $run of $runs failed; see build/e2e-busy-$run.log" >&2
    exit 1
  fi
  echo "run $run of $runs: $(grep -E 'tests passed' "build/e2e-busy-$run.log") in $(($(date +%s) - start)) s," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
done
echo "The e2e label passed $runs runs in a row with $cores cores kept busy."
