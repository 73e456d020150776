# Shared by the install tests: a scratch folder, the release build of the
# game alone that they share, set to a given install prefix, and failing
# with a message. Source it with the source tree as $1 and the build's
# folder as $2.

source_dir=$(cd "$1" && pwd)
build_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The version the project declares, as --version and the package give it.
project_version=$(sed -n 's/^project(keppu VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ -n $project_version ]] || fail "no version in CMakeLists.txt"

# configure_game PREFIX: the game alone, as a distribution builds it, in
# the shared build: built once (install.release_build), then only set
# again, since the install tests each leave it set their own way. A
# folder for the games given before is forgotten.
configure_game() {
  cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKEPPU_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX="$1" -UKEPPU_INSTALL_GAMESDIR >"$scratch/cmake.log" 2>&1 ||
    { cat "$scratch/cmake.log"; fail "cmake -S failed"; }
  cmake --build "$build_dir" -j"$(nproc)" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "the build failed"; }
}

# same_lines WHAT EXPECTED ACTUAL: the two lists hold the same lines.
same_lines() {
  diff <(sort <<<"$2") <(sort <<<"$3") >"$scratch/diff" || fail "$1 differ (- expected, + found): $(cat "$scratch/diff")"
}

# module_dir: the folder under the prefix that the TLS module is installed
# into, as configured (the library folder's keppu/).
module_dir() { echo "$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")/keppu"; }

# check_tls_join GAME STATUS LINE: `GAME --join` over TLS to a port where
# nothing listens ends with STATUS and the line LINE on stderr: with its
# module found, as a plain link there does; without, as TLS refused.
check_tls_join() {
  local port out status=0
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  out=$("$1" --join "https://127.0.0.1:$port/" 2>&1) || status=$?
  [[ $status == "$2" && $out == "${3//@PORT@/$port}" ]] || fail "$1 --join https://: status $status, '$out'"
}
FOUND_LINE="keppu: no room server answers at 127.0.0.1:@PORT@"
