#!/usr/bin/env bash
# Extracts the messages of the sources into a template: po/extract.sh OUTPUT.pot
# (po/keppu.pot is its result, kept up to date by tests/po/catalogues.sh).
# The Finnish texts are the message ids. Comments that start with
# "TRANSLATORS:" go with the message they stand before.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
{
  find board tui screens computer rules maps shell cli -name '*.cpp' -o -name '*.h' | LC_ALL=C sort
  echo main.cpp
  echo web/main.cpp
} >"${1}.files"
common=(--from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file --package-name=keppu --package-version=1.0
  --msgid-bugs-address=keppu --copyright-holder= --foreign-user --add-location=file)
xgettext "${common[@]}" -L C++ --keyword=tr --keyword=trc:1c,2 --keyword=trn:1,2 --keyword=N_ --keyword=NC_:1c,2 \
  --files-from="${1}.files" -o "${1}.cpp.pot"
ls web/*.js | LC_ALL=C sort >"${1}.files"
# Joined to the same template, so that a text of both has both places.
xgettext "${common[@]}" -L JavaScript --keyword=tr --keyword=N_ --files-from="${1}.files" -j -o "${1}.cpp.pot"
# The page's fixed texts: the elements of web/index.html marked data-tr.
python3 - web/index.html >"${1}.html.pot" <<'PYTHON'
import html.parser, sys
class Texts(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.depth, self.text, self.found = 0, [], []
    def handle_starttag(self, tag, attrs):
        if self.depth or any(name == 'data-tr' for name, _ in attrs):
            self.depth += 1
    def handle_endtag(self, tag):
        if self.depth:
            self.depth -= 1
            if not self.depth:
                self.found.append(' '.join(''.join(self.text).split()))
                self.text = []
    def handle_data(self, data):
        if self.depth:
            self.text.append(data)
parser = Texts()
parser.feed(open(sys.argv[1], encoding='utf-8').read())
print('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
for text in parser.found:
    quoted = text.replace('\\', '\\\\').replace('"', '\\"')
    print(f'#: {sys.argv[1]}\nmsgid "{quoted}"\nmsgstr ""\n')
PYTHON
msgcat --use-first "${1}.cpp.pot" "${1}.html.pot" -o "$1"
rm -f "${1}.files" "${1}.cpp.pot" "${1}.html.pot"
# The template's date changes with every run; the messages are what count.
sed -i '1s/.*/# Messages of Keppu./; s/^"POT-Creation-Date: .*\\n"$/"POT-Creation-Date: \\n"/; s/^"Content-Type: text\/plain; charset=CHARSET\\n"$/"Content-Type: text\/plain; charset=UTF-8\\n"/' "$1"
