# Shared by the install tests: a scratch folder, a release build of the
# game alone with a given install prefix, and failing with a message.
# Source it with the source tree as $1.

source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The version the project declares, as --version and the package give it.
project_version=$(sed -n 's/^project(keppu VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ -n $project_version ]] || fail "no version in CMakeLists.txt"

# configure_game BUILD PREFIX: the game alone, as a distribution builds it.
configure_game() {
  cmake -S "$source_dir" -B "$1" -DCMAKE_BUILD_TYPE=Release -DKEPPU_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX="$2" >"$scratch/cmake.log" 2>&1 || { cat "$scratch/cmake.log"; fail "cmake -S failed"; }
  cmake --build "$1" -j"$(nproc)" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "the build failed"; }
}

# same_lines WHAT EXPECTED ACTUAL: the two lists hold the same lines.
same_lines() {
  diff <(sort <<<"$2") <(sort <<<"$3") >"$scratch/diff" || fail "$1 differ (- expected, + found): $(cat "$scratch/diff")"
}
