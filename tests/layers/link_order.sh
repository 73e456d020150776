#!/usr/bin/env bash
# The layers' libraries, given bottom up (the libraries of one layer joined
# with ':'), use no symbol that only a layer above them defines: the link
# keeps the stated order even where an include line would not show it.
#   link_order.sh LAYER_LIBS...
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

layers=("$@")
for i in "${!layers[@]}"; do
    IFS=: read -r -a libs <<<"${layers[$i]}"
    nm --defined-only -g "${libs[@]}" 2>/dev/null | awk 'NF == 3 {print $3}' | sort -u >"$scratch/defined.$i"
    nm --undefined-only "${libs[@]}" 2>/dev/null | awk 'NF == 2 && $1 == "U" {print $2}' | sort -u |
        comm -23 - "$scratch/defined.$i" >"$scratch/needed.$i"
    if [[ ! -s $scratch/defined.$i ]]; then
        echo "no symbols in ${layers[$i]}" >&2
        exit 1
    fi
done

status=0
for i in "${!layers[@]}"; do
    : >"$scratch/above"
    for ((j = i + 1; j < ${#layers[@]}; ++j)); do cat "$scratch/defined.$j" >>"$scratch/above"; done
    sort -u -o "$scratch/above" "$scratch/above"
    upward=$(comm -12 "$scratch/needed.$i" "$scratch/above")
    if [[ -n $upward ]]; then
        echo "${layers[$i]} uses symbols of the layers above it:"
        echo "$upward" | c++filt | sed 's/^/    /'
        status=1
    fi
done
exit $status
