#!/usr/bin/env python3
"""Finds interface text written outside the message catalogues.

Every text a user reads lives in src/l10n/ (the App's catalogue) or in
mushafcore/src/core/l10n/ (the reader's), so a source file elsewhere that holds an
Arabic letter in its code is a text that escaped them, unless it is data: letters
matched in search or normalisation, keys of a file format, exact log lines. Those
lines are listed in tools/text_literals_allow.txt, each with the literal it may
hold, or with * for a file that is a data table as a whole. Comments are not code and are skipped; tests, benchmarks and test fixtures
may quote any text.

    text_literals.py <source root> [allow-list]

Prints each offending line as path:line: text and exits with 1 when there is one.
"""
import os
import re
import sys

# Arabic letters (not digits, punctuation, the ornate parentheses or Quranic marks) in
# the Arabic blocks and the presentation forms.
LETTER = re.compile('[\u0620-\u064a\u066e\u066f\u0671-\u06d3\u06d5\u06ee\u06ef\u06fa-\u06fc\u06ff'
                    '\u0750-\u077f\u08a0-\u08ff\ufb50-\ufd3d\ufd40-\ufdff\ufe70-\ufefc]')
SCANNED = ('src', 'base', 'mushafcore', 'host', 'leafcurl', 'prayercalc')
CATALOGUES = ('src/l10n/', 'mushafcore/src/core/l10n/')
SOURCE = ('.cpp', '.h')
# In the allow-list, in place of a literal: the whole file is a data table.
WHOLE_FILE = '*'


def is_test(path):
    name = os.path.basename(path)
    return (name.endswith(('_test.cpp', '_test.h')) or 'fixture' in name
            or any('/%s/' % folder in '/' + path for folder in ('tests', 'testing', 'testdata', 'bench')))


def without_comments(text):
    """The text with its comments left out but their line breaks kept, so that line
    numbers hold; string and character literals, raw strings included, stay whole."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            end = text.find('\n', i)
            i = n if end < 0 else end
            continue
        if text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append('\n' * text.count('\n', i, end))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            close = ')' + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append(text[i:end])
            i = end
            continue
        if c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def code_lines(text):
    """(line number, code of that line) for every line."""
    return enumerate(without_comments(text).split('\n'), 1)


def read_allowed(path):
    allowed = {}
    if not os.path.exists(path):
        return allowed
    with open(path, encoding='utf-8') as handle:
        for raw in handle:
            entry = raw.rstrip('\n')
            if not entry.strip() or entry.lstrip().startswith('#'):
                continue
            file, _, literal = entry.partition(' | ')
            allowed.setdefault(file.strip(), []).append(literal)
    return allowed


def scan(root, allowed):
    found = []
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, '/')
                if not name.endswith(SOURCE) or rel.startswith(CATALOGUES) or is_test(rel):
                    continue
                with open(full, encoding='utf-8') as handle:
                    text = handle.read()
                permitted = allowed.get(rel, [])
                if WHOLE_FILE in permitted:
                    continue
                for number, code in code_lines(text):
                    if not LETTER.search(code):
                        continue
                    rest = code
                    for literal in permitted:
                        if literal:
                            rest = rest.replace(literal, '')
                    if LETTER.search(rest):
                        found.append('%s:%d: %s' % (rel, number, code.strip()))
    return found


def main():
    root = sys.argv[1]
    allow = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'tools', 'text_literals_allow.txt')
    found = scan(root, read_allowed(allow))
    for line in found:
        print(line)
    if found:
        print('%d line(s) hold interface text outside the catalogues: move each text into src/l10n/texts/*.def '
              '(App) or mushafcore/src/core/l10n/texts/*.def (reader), or, for data, list it in %s.'
              % (len(found), os.path.relpath(allow, root)))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
