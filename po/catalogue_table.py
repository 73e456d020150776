#!/usr/bin/env python3
"""Compiles message catalogues (po/*.po) into a C++ table of CP437 texts.

    catalogue_table.py OUTPUT.cpp [--js OUTPUT.js] CATALOGUE.po...

The program carries its catalogues inside it: no locale files at run time.
Fuzzy and untranslated messages are left out, so they show in Finnish. A
text with no CP437 form stops the build, naming the message.
"""
import json
import os
import re
import sys


def unquote(s):
    out = []
    i = 0
    s = s[1:-1]
    escapes = {'n': '\n', 't': '\t', '"': '"', '\\': '\\', 'r': '\r', 'a': '\a'}
    while i < len(s):
        c = s[i]
        if c == '\\' and i + 1 < len(s):
            out.append(escapes.get(s[i + 1], s[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def read_po(path):
    """The messages of a catalogue: dicts of context, id, plural, forms, fuzzy."""
    messages = []
    entry = None
    field = None

    def finish():
        if entry is not None and 'id' in entry:
            messages.append(entry)

    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            if line.startswith('#~'):
                continue
            if line.startswith('#'):
                if entry is not None and 'id' in entry and field is not None:
                    finish()
                    entry, field = None, None
                if entry is None:
                    entry = {'context': '', 'forms': {}, 'fuzzy': False}
                if line.startswith('#,') and 'fuzzy' in line:
                    entry['fuzzy'] = True
                if line.startswith('#:'):
                    entry.setdefault('places', []).extend(line[2:].split())
                continue
            m = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d)\])?)\s+(".*")$', line)
            if m:
                keyword = m.group(1)
                if keyword in ('msgctxt', 'msgid') and entry is not None and 'id' in entry and field != 'msgctxt':
                    finish()
                    entry = None
                if entry is None:
                    entry = {'context': '', 'forms': {}, 'fuzzy': False}
                text = unquote(m.group(3))
                if keyword == 'msgctxt':
                    entry['context'] = text
                    field = 'context'
                elif keyword == 'msgid':
                    entry['id'] = text
                    field = 'id'
                elif keyword == 'msgid_plural':
                    entry['plural'] = text
                    field = 'plural'
                else:
                    form = int(m.group(2) or 0)
                    entry['forms'][form] = text
                    field = form
                continue
            if line.startswith('"') and entry is not None and field is not None:
                text = unquote(line)
                if isinstance(field, int):
                    entry['forms'][field] += text
                else:
                    entry[field] += text
                continue
            sys.exit(f'{path}:{number}: cannot read this line')
    finish()
    return messages


def header_field(header, name):
    for line in header.split('\n'):
        if line.lower().startswith(name.lower() + ':'):
            return line.split(':', 1)[1].strip()
    return ''


def plural_expression(header, path):
    forms = header_field(header, 'Plural-Forms')
    m = re.search(r'plural\s*=\s*([^;]+)', forms)
    expression = m.group(1).strip() if m else '(n != 1)'
    if not re.fullmatch(r'[n0-9\s()?:<>=!&|%+\-*/]+', expression):
        sys.exit(f'{path}: Plural-Forms has an expression this program cannot compile: {expression}')
    return expression


def read_code_table():
    """The program's own CP437 table (tui/cp437.h), graphic forms of 1-31 included."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tui', 'cp437.h')
    text = open(header, encoding='utf-8').read()
    table = text[text.index('UNICODE[256]'):]
    table = table[:table.index('};')]
    codes = [int(h, 16) for h in re.findall(r'0x([0-9A-Fa-f]{4})', table)]
    if len(codes) != 256:
        sys.exit(f'{header}: the CP437 table has {len(codes)} codes, not 256')
    # As the _cp literal converts: ASCII as itself, then 128-255, then the
    # graphic forms of 1-31 and 127.
    found = {chr(c): c for c in range(128)}
    for c in list(range(128, 256)) + list(range(1, 32)) + [127]:
        found.setdefault(chr(codes[c]), c)
    return found


CODES = read_code_table()


def cp437(text, path, message):
    out = bytearray()
    for ch in text:
        if ch not in CODES:
            sys.exit(f'{path}: the message "{message}" has a character with no CP437 form: {ch!r}')
        out.append(CODES[ch])
    return bytes(out)


def cpp_string(data):
    out = ['"']
    for b in data:
        if b == 0x22:
            out.append('\\"')
        elif b == 0x5C:
            out.append('\\\\')
        elif 0x20 <= b < 0x7F and b != 0x3F:
            out.append(chr(b))
        else:
            out.append('\\%03o' % b)
    out.append('"')
    return ''.join(out)


def page_only(message):
    """A text of the page around the program alone: the program does without it."""
    places = [p.split(':')[0] for p in message.get('places', [])]
    return bool(places) and all(p.endswith(('.js', '.html')) for p in places)


def compile_catalogue(path, index):
    messages = read_po(path)
    header = next((m['forms'].get(0, '') for m in messages if m['id'] == '' and not m['context']), '')
    language = header_field(header, 'Language') or os.path.splitext(os.path.basename(path))[0]
    language = language.split('_')[0].split('.')[0]
    rows = []
    name = language
    for m in messages:
        if m['id'] == 'suomi' and not m['context'] and not m['fuzzy'] and m['forms'].get(0):
            name = m['forms'][0]
        if m['id'] == '' or m['fuzzy'] or page_only(m):
            continue
        count = 2 if 'plural' in m else 1
        forms = [m['forms'].get(i, '') for i in range(max(count, len(m['forms'])))]
        if not all(forms):
            continue
        where = m['id']
        key = (cp437(m['context'], path, where), cp437(m['id'], path, where))
        plural = cp437(m['plural'], path, where) if 'plural' in m else None
        rows.append((key, plural, [cp437(f, path, where) for f in forms[:4]]))
    rows.sort(key=lambda r: r[0])
    for a, b in zip(rows, rows[1:]):
        if a[0] == b[0]:
            sys.exit(f'{path}: the message "{a[0][1]!r}" is there twice')
    lines = [f'const CatalogueMessage MESSAGES_{index}[] = {{']
    for (context, id_), plural, forms in rows:
        shown = ', '.join(cpp_string(f) for f in forms)
        lines.append(f'    {{{cpp_string(context)}, {cpp_string(id_)}, '
                     f'{cpp_string(plural) if plural is not None else "nullptr"}, {{{shown}}}}},')
    lines.append('};')
    lines.append(f'int plural_form_{index}(unsigned long n) {{ return static_cast<int>({plural_expression(header, path)}); }}')
    lines.append(f'const Catalogue CATALOGUE_{index} = {{{cpp_string(language.encode())}, '
                 f'{cpp_string(cp437(name, path, "suomi"))}, plural_form_{index}, MESSAGES_{index}, {len(rows)}}};')
    page = {}
    for m in messages:
        on_page = any(p.split(':')[0].endswith(('.js', '.html')) for p in m.get('places', []))
        if on_page and m['id'] and not m['fuzzy'] and 'plural' not in m and m['forms'].get(0):
            page[(m['context'] + '\x04' if m['context'] else '') + m['id']] = m['forms'][0]
    return '\n'.join(lines), language, name, page


def main():
    args = sys.argv[1:]
    output = args.pop(0)
    js = None
    if args[:1] == ['--js']:
        js = args[1]
        args = args[2:]
    parts = ['// Compiled from the message catalogues by po/catalogue_table.py; not edited by hand.',
             '#include "tui/translation.h"', '', 'namespace {', '']
    pages = {}
    for index, path in enumerate(sorted(args)):
        table, language, name, page = compile_catalogue(path, index)
        parts.append(table)
        parts.append('')
        pages[language] = {'name': name, 'messages': page}
    parts.append('}  // namespace')
    parts.append('')
    listed = ', '.join(f'&CATALOGUE_{i}' for i in range(len(args)))
    parts.append(f'const Catalogue* const CATALOGUES[] = {{{listed or "nullptr"}}};')
    parts.append(f'const int CATALOGUE_COUNT = {len(args)};')
    text = '\n'.join(parts) + '\n'
    old = open(output, encoding='utf-8').read() if os.path.exists(output) else None
    if old != text:
        with open(output, 'w', encoding='utf-8') as f:
            f.write(text)
    if js:
        with open(js, 'w', encoding='utf-8') as f:
            f.write('const CATALOGUES = ' + json.dumps(pages, ensure_ascii=False, sort_keys=True) + ';\n')


main()
