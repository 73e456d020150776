#!/usr/bin/env bash
# The message catalogues as translators' tools see them: po/keppu.pot holds
# exactly the messages of the sources, every catalogue passes msgfmt's
# checks, and po/en.po translates every message, none of them fuzzy.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$top/po/extract.sh" "$work/keppu.pot" 2>"$work/extract.log" || { cat "$work/extract.log" >&2; fail "extraction failed"; }
diff -u "$top/po/keppu.pot" "$work/keppu.pot" >&2 ||
  fail "po/keppu.pot is out of date: run po/extract.sh po/keppu.pot and msgmerge -U po/en.po po/keppu.pot"
for po in "$top"/po/*.po; do
  msgfmt --check --check-accelerators=_ -o /dev/null "$po" || fail "msgfmt --check refuses $po"
done
msgcmp "$top/po/en.po" "$top/po/keppu.pot" || fail "po/en.po lacks a translation (or has a fuzzy one)"
# No message left behind either: an obsolete one would still be compiled.
if grep -q '^#~' "$top/po/en.po"; then fail "po/en.po keeps obsolete messages"; fi
echo "catalogues: $(grep -c '^msgid ' "$top/po/keppu.pot") ids in po/keppu.pot"
