#!/usr/bin/env bash
# keppu_headless's words for pointer events: each session of clicks and the
# wheel ends on the screen of the keys it stands for, and a cell off the
# screen is refused with status 2 rather than typed as text.
set -euo pipefail
headless=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

# The words one at a time, as a user types: a message drops what was typed
# before it shows. The four start messages are dismissed first.
paced() {
  local word
  for word in Space Space Space Space "$@"; do printf '%s\n' wait:1 "$word"; done
}

same() {
  local what=$1 keys=$2 pointer=$3 by_keys by_pointer
  # shellcheck disable=SC2086
  mapfile -t keys < <(paced $keys)
  # shellcheck disable=SC2086
  mapfile -t pointer < <(paced $pointer)
  by_keys=$("$headless" --colours "${keys[@]}")
  by_pointer=$("$headless" --colours "${pointer[@]}")
  [[ $by_keys == "$by_pointer" ]] || fail "$what: the screens differ"$'\n'"$by_keys"$'\n'"$by_pointer"
  [[ $by_keys == *"$4"* ]] || fail "$what: the screen lacks \"$4\""$'\n'"$by_keys"
}

same "a title" "Right Enter" "click:20,3" "Pelaajien tiedot"
same "an item" "Enter Up Up Enter" "click:3,3 click:5,12" "Keppu - The Game"
same "the wheel" "Right Enter Down Down" "click:20,3 wheeldown:1,1 wheeldown:40,25" "Konepelin viive"
same "a help page" "Right Right Enter Enter PgDn PgDn PgUp" "click:35,3 click:30,5 click:1,1 wheeldown:5,5 wheelup:5,5" "2/"

for word in click:0,3 click:41,3 wheelup:5,26 wheeldown:5 click:a,b; do
  status=0
  "$headless" "$word" >/dev/null 2>"${TMPDIR:-/tmp}/headless_words.$$" || status=$?
  err=$(cat "${TMPDIR:-/tmp}/headless_words.$$")
  rm -f "${TMPDIR:-/tmp}/headless_words.$$"
  [[ $status == 2 ]] || fail "$word: status $status, not 2"
  [[ $err == *"$word"* ]] || fail "$word: the refusal does not name the word: $err"
done
echo "pointer words: 4 sessions, 5 refusals"
