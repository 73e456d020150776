#!/usr/bin/env bash
# The drift guard: the full test-run report of mixed.map for seeds 1-200
# and the screens of the key script screens.keys, as they came out when
# they were last meant to change, compared byte for byte. A change that is
# meant to alter how games play out or what a screen shows regenerates them:
#
#   tests/drift/check.sh --update build/test
#
# Usage: check.sh [--update] BUILD_DIR [test_run] [screens]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
update=0
if [[ ${1:-} == --update ]]; then
  update=1
  shift
fi
build=$(cd "${1:?the build folder, such as build/test}" && pwd)
shift
parts=("$@")
((${#parts[@]})) || parts=(test_run screens)

# Both run in a folder of their own holding only the map, so that the
# report names it alone and no start map is found.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/mixed.map" "$work/mixed.map"

test_run() { (cd "$work" && "$build/keppu" --test-run mixed.map --games 200 --seed 1 --jobs 4); }

# The script's words, typed a virtual millisecond apart; "screen" and the
# pauses as they stand. Comments run from # to the end of a line.
screens() {
  local words=() line word
  while IFS= read -r line; do
    line=${line%%#*}
    for word in $line; do
      case $word in
      wait:* | screen) words+=("$word") ;;
      *) words+=(wait:1 "$word") ;;
      esac
    done
  done <"$here/screens.keys"
  (cd "$work" && "$build/keppu_headless" --seed 1 --colours "${words[@]}")
}

status=0
for part in "${parts[@]}"; do
  expected=$here/expected/$part.txt
  "$part" >"$work/$part.txt"
  if ((update)); then
    mkdir -p "$here/expected"
    cp "$work/$part.txt" "$expected"
    echo "drift: tests/drift/expected/$part.txt written"
  elif ! cmp -s "$expected" "$work/$part.txt"; then
    echo "FAIL: $part is not what tests/drift/expected/$part.txt holds (- kept, + now):" >&2
    diff -u "$expected" "$work/$part.txt" | head -60 >&2 || true
    echo "If the change is meant to alter it: tests/drift/check.sh --update BUILD_DIR" >&2
    status=1
  fi
done
exit $status
