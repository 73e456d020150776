#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package of the game: the binary in
# /usr/games, its TLS module, the manual page, the desktop entry and the
# icon, with the libraries they link (terminfo, OpenSSL) and the one the
# game loads (ALSA) declared as dependencies; the game itself does not
# link OpenSSL.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

configure_game /usr
# The package and cpack's staging go to the scratch folder: the shared build
# keeps no package of an earlier run.
(cd "$build_dir" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
packages=("$scratch"/package/keppu_*.deb)
[[ ${#packages[@]} == 1 && -f ${packages[0]} ]] || fail "not one keppu_*.deb: ${packages[*]}"
deb=${packages[0]}
[[ $(basename "$deb") == "keppu_${project_version}_$(dpkg --print-architecture).deb" ]] ||
  fail "the package is named $(basename "$deb")"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}')
module=./usr/$(module_dir)/keppu-tls.so
same_lines "the package's files" "./usr/games/keppu
$module
./usr/share/applications/keppu.desktop
./usr/share/icons/hicolor/scalable/apps/keppu.svg
./usr/share/man/man6/keppu.6.gz" "$files"

[[ $(dpkg-deb -f "$deb" Package) == keppu ]] || fail "package name $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Version) == "$project_version" ]] || fail "version $(dpkg-deb -f "$deb" Version)"
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "section $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
# declared PACKAGE: Depends names it, with or without a version.
declared() { [[ ", $depends," == *", $1 "* || ", $depends," == *", $1,"* ]]; }
for library in libasound2 libtinfo6 libc6 libssl3; do
  declared "$library" || fail "Depends lacks $library: $depends"
done
# Every shared library the game or its module needs comes from a declared package.
dpkg-deb -x "$deb" "$scratch/unpacked"
game=$scratch/unpacked/usr/games/keppu
module=$scratch/unpacked/$module
# owner_of PATH: the package holding the file; with /lib merged into
# /usr/lib, dpkg knows one of the two paths.
owner_of() {
  local p
  for p in "$1" "/usr$1" "${1#/usr}"; do
    dpkg -S "$p" 2>/dev/null | head -1 | cut -d: -f1 && return 0
  done
  return 0
}
for binary in "$game" "$module"; do
  ldd "$binary" >"$scratch/ldd"
  while read -r soname; do
    # A library by name (NAME => PATH), or the dynamic loader by its path.
    path=$(awk -v s="$soname" '($1 == s && $2 == "=>") {print $3} ($1 ~ "/" s "$") {print $1}' "$scratch/ldd")
    [[ -n $path ]] || fail "ldd does not find $soname"
    owner=$(owner_of "$path")
    [[ -n $owner ]] || fail "no package owns $path"
    declared "$owner" || fail "$soname comes from $owner, which Depends lacks: $depends"
  done < <(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}')
done
# The C++ runtime is linked into the game, which starts faster so.
objdump -p "$game" | awk '$1 == "NEEDED" {print $2}' | grep -q '^libstdc++' &&
  fail "the game needs the shared C++ runtime"
# OpenSSL is bound only when a link asks for TLS, by the module.
objdump -p "$game" | awk '$1 == "NEEDED" {print $2}' | grep -q '^lib\(ssl\|crypto\)' &&
  fail "the game itself needs OpenSSL"
check_tls_join "$game" 1 "$FOUND_LINE"

out=$("$game" --version)
[[ $out == "keppu $project_version" ]] || fail "the packaged game says '$out'"
echo "debian_package: ok ($(basename "$deb"): $depends)"
