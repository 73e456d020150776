#!/usr/bin/env bash
# Builds the game library alone (cmake/game_alone), every source in
# parallel, with the native compiler or with em++:
#   game_alone.sh native C++COMPILER BUILD_DIR
#   game_alone.sh emscripten BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
case $1 in
native)
    build=$3
    cmake -S "$root/cmake/game_alone" -B "$build" -DCMAKE_CXX_COMPILER="$2" >/dev/null
    program=$build/game_alone
    ;;
emscripten)
    build=$2
    # emcc finds its JavaScript modules only here with a Node.js not Debian's own.
    export NODE_PATH=/usr/share/nodejs
    emcmake cmake -S "$root/cmake/game_alone" -B "$build" >/dev/null
    program=$build/game_alone.wasm
    ;;
*)
    echo "usage: $0 native COMPILER BUILD_DIR | emscripten BUILD_DIR" >&2
    exit 2
    ;;
esac
# The link always runs again, so the check is of this build.
rm -f "$build/game_alone" "$build/game_alone.js" "$build/game_alone.wasm"
if ! cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1; then
    cat "$build/build.log"
    echo "the game alone does not build" >&2
    exit 1
fi
if grep -E "warning" "$build/build.log"; then
    echo "the game alone builds with warnings" >&2
    exit 1
fi
test -s "$program" || { cat "$build/build.log"; echo "no $program" >&2; exit 1; }
echo "built $program"
