#!/usr/bin/env bash
# `cmake --install` puts the game, and only the game, on a system: under the
# /usr prefix the binary goes to /usr/games, under another prefix to its
# bin/ (or to KEPPU_INSTALL_GAMESDIR), its TLS module into the library
# folder's keppu/, where the installed game finds it; the manual page reads without a warning and documents every option,
# the desktop entry validates, and the installed binary answers --version
# and --help.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_fail() { fail "$@"; }
source "$(dirname "$0")/../e2e/lib/test_run.sh"

SHARED="share/applications/keppu.desktop
share/icons/hicolor/scalable/apps/keppu.svg
share/man/man6/keppu.6.gz"

# installed_files ROOT: every file under ROOT, relative to it.
installed_files() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||'); }

# check_installed ROOT GAME: the installed tree under ROOT, the game at GAME.
check_installed() {
  local root=$1 game=$2
  [[ -x $root/$game ]] || fail "no program $root/$game"
  local out status=0
  out=$("$root/$game" --version) || status=$?
  [[ $status == 0 && $out == "keppu $project_version" ]] || fail "--version gave status $status and '$out'"
  out=$("$root/$game" --help) || status=$?
  [[ $status == 0 && $out == "Usage: keppu [OPTION]..."* ]] || fail "--help gave status $status and '$out'"
  check_tls_join "$root/$game" 1 "$FOUND_LINE"

  local desktop=$root/share/applications/keppu.desktop
  desktop-file-validate "$desktop" >"$scratch/validate" 2>&1 || fail "desktop-file-validate: $(cat "$scratch/validate")"
  [[ ! -s $scratch/validate ]] || fail "desktop-file-validate says: $(cat "$scratch/validate")"
  local key
  for key in "Terminal=true" "Categories=Game;StrategyGame;" "Exec=keppu --user-maps" "Icon=keppu"; do
    grep -qxF "$key" "$desktop" || fail "the desktop entry lacks $key"
  done
  grep -q '^Comment=' "$desktop" && grep -q '^Comment\[fi\]=' "$desktop" ||
    fail "the desktop entry lacks an English or a Finnish comment"
  [[ -s $root/share/icons/hicolor/scalable/apps/keppu.svg ]] || fail "no icon for Icon=keppu"
  grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/keppu.svg" || fail "the icon is not an SVG"

  local page=$root/share/man/man6/keppu.6.gz
  grep -q "^\.TH KEPPU 6 [0-9-]* \"keppu $project_version\"" <<<"$(zcat "$page")" ||
    fail "the manual page's heading does not name version $project_version"
  man --warnings -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err" || fail "man -l failed: $(cat "$scratch/man.err")"
  [[ ! -s $scratch/man.err ]] || fail "man --warnings: $(cat "$scratch/man.err")"
  # man looks the page up by its section from the installed tree too.
  MANPATH=$root/share/man man 6 keppu >"$scratch/man6.txt" 2>&1 || fail "man 6 keppu: $(cat "$scratch/man6.txt")"
  cmp -s "$scratch/man.txt" "$scratch/man6.txt" || fail "man 6 keppu does not show the installed page"
  local section
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS TERMINAL FILES ENVIRONMENT "EXIT STATUS"; do
    grep -qx "$section" "$scratch/man.txt" || fail "the manual page has no $section"
  done
  for word in TERM KEPPU_MAPS logo1.map "80 x 25" Hyökkäys Sissi Puolustus Toiminta Asetukset Apua Ctrl-J; do
    grep -qF -- "$word" "$scratch/man.txt" || fail "the manual page does not mention $word"
  done
  local option
  for option in $("$root/$game" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" "$scratch/man.txt" || fail "the manual page does not document $option"
  done
}

# check_desktop_start ROOT GAME: the desktop entry's command, run as a
# desktop runs it (in the home folder, the game on its PATH), finds its
# maps in the user's folder that ./play uses, made on first use; in a
# terminal's start the current folder stays the maps folder.
check_desktop_start() {
  local root=$1 game=$2 home=$scratch/desktop-home words status=0
  read -ra words <<<"$(sed -n 's/^Exec=//p' "$root/share/applications/keppu.desktop")"
  mkdir -p "$home"
  local data_home=
  desktop() {
    (cd "$home" && env -u KEPPU_MAPS -u XDG_DATA_HOME HOME="$home" PATH="$root/${game%/*}:$PATH" \
      ${data_home:+"XDG_DATA_HOME=$data_home"} "$@")
  }
  desktop "${words[@]}" --test-run duel --games 2 >"$scratch/first.out" 2>"$scratch/first.err" || status=$?
  [[ $status == 1 && $(cat "$scratch/first.err") == "keppu: duel: "* ]] ||
    fail "a first desktop start with no maps: status $status, $(cat "$scratch/first.err")"
  [[ -d $home/.local/share/keppu ]] || fail "the desktop's start did not make ~/.local/share/keppu"
  write_duel_map "$home/.local/share/keppu/duel.map"
  desktop "${words[@]}" --test-run duel --games 2 >"$scratch/desktop.out" 2>&1 || fail "the desktop's start: $(cat "$scratch/desktop.out")"
  [[ $(head -1 "$scratch/desktop.out") == "Testitulos: duel.map, siemenet 1-2" ]] ||
    fail "the desktop's start did not play the user's map: $(cat "$scratch/desktop.out")"
  desktop "${words[@]}" --test-run duel --games 2 --maps "$scratch" >"$scratch/option.out" 2>&1 && fail "--maps did not go before the user's folder"
  status=0
  desktop keppu --test-run duel --games 2 >"$scratch/terminal.out" 2>&1 || status=$?
  [[ $status == 1 ]] || fail "a terminal's start in the home folder found the user's map: $(cat "$scratch/terminal.out")"
  data_home=$scratch/data
  desktop "${words[@]}" --test-run duel >/dev/null 2>&1 || true
  [[ -d $scratch/data/keppu ]] || fail "the desktop's start did not follow XDG_DATA_HOME"
}

# Under /usr, as a distribution installs it (into a staging root).
configure_game /usr
DESTDIR=$scratch/root cmake --install "$build_dir" >/dev/null
same_lines "files installed under /usr" "usr/games/keppu
usr/$(module_dir)/keppu-tls.so
$(sed 's|^|usr/|' <<<"$SHARED")" "$(installed_files "$scratch/root")"
check_installed "$scratch/root/usr" games/keppu
check_desktop_start "$scratch/root/usr" games/keppu
# Without its module the game says so for a TLS link.
mkdir "$scratch/alone"
cp "$scratch/root/usr/games/keppu" "$scratch/alone/"
check_tls_join "$scratch/alone/keppu" 6 \
  "keppu: TLS is not available: the module $scratch/alone/../$(module_dir)/keppu-tls.so is missing"

# Under a prefix of the user's own: bin/, beside the user's other programs,
# whether the prefix is given when installing or when configuring.
cmake --install "$build_dir" --prefix "$scratch/opt" >/dev/null
same_lines "files installed with --prefix" "bin/keppu
$(module_dir)/keppu-tls.so
$SHARED" "$(installed_files "$scratch/opt")"
check_installed "$scratch/opt" bin/keppu
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_INSTALL_PREFIX="$scratch/home/.local" >/dev/null
# The game is told where its TLS module goes: built again.
cmake --build "$build_dir" -j"$(nproc)" >/dev/null
cmake --install "$build_dir" >/dev/null
same_lines "files installed under ~/.local" "bin/keppu
$(module_dir)/keppu-tls.so
$SHARED" "$(installed_files "$scratch/home/.local")"
check_installed "$scratch/home/.local" bin/keppu

# A folder of the builder's choice.
cmake -S "$source_dir" -B "$build_dir" -DKEPPU_INSTALL_GAMESDIR=lib/games >/dev/null
# The game is told where its TLS module goes: built again.
cmake --build "$build_dir" -j"$(nproc)" >/dev/null
cmake --install "$build_dir" --prefix "$scratch/chosen" >/dev/null
same_lines "files installed into KEPPU_INSTALL_GAMESDIR" "lib/games/keppu
$(module_dir)/keppu-tls.so
$SHARED" "$(installed_files "$scratch/chosen")"
check_tls_join "$scratch/chosen/lib/games/keppu" 1 "$FOUND_LINE"

echo "install_tree: ok"
