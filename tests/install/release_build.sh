#!/usr/bin/env bash
# The release build of the game alone that the install tests share: configured
# as a distribution configures it and built, in the folder given as $2.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

configure_game /usr
[[ -x $build_dir/keppu ]] || fail "the build made no $build_dir/keppu"
echo "release_build: ok ($build_dir)"
