#!/usr/bin/env python3
"""Checks tools/text_literals.py on small source trees made here: a text in a
screen's code is found, in the reader as in the App; comments, catalogues, tests,
allowed data and Arabic digits or punctuation are not.

    text_literals_test.py
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, 'text_literals.py')
failures = []


def check(condition, what):
    print(('ok     ' if condition else 'FAILED ') + what)
    if not condition:
        failures.append(what)


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w', encoding='utf-8') as handle:
        handle.write(text)


def run(files, allow=''):
    """The checker's exit code and the lines it reported, over a tree of `files`."""
    with tempfile.TemporaryDirectory(prefix='text-literals-test-') as root:
        for path, text in files.items():
            write(root, path, text)
        write(root, 'tools/text_literals_allow.txt', allow)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True, encoding='utf-8')
        reported = [line for line in done.stdout.splitlines() if ':' in line and not line[0].isdigit()]
        return done.returncode, reported


SCREEN = 'src/features/sample/sample_screen.cpp'


def main():
    code, reported = run({SCREEN: 'void f(QLabel* l)\n{\n    l->setText(QStringLiteral("مرحبا"));\n}\n'})
    check(code == 1 and reported == [SCREEN + ':3: l->setText(QStringLiteral("مرحبا"));'],
          'an Arabic text in a screen is reported with its file and line')

    for place in ('mushafcore/src/quran/presentation/widgets/sample.cpp', 'mushafcore/ui/pages/sample.cpp',
                  'base/src/base_ui/sample.cpp', 'host/sample.cpp'):
        code, reported = run({place: 'auto t = u"الفهرس"_qs;\n'})
        check(code == 1 and len(reported) == 1, 'a text in ' + place + ' is reported')

    code, reported = run({SCREEN: 'auto t = QStringLiteral(R"(\nنص\n)");\n'})
    check(code == 1 and reported and reported[0].startswith(SCREEN + ':2:'),
          'a raw string is code, on the line of its letters')

    code, reported = run({SCREEN: '// "مرحبا" in a comment\n/* and "نص"\n across lines */ int x = 1;\n'})
    check(code == 0 and not reported, 'comments are not code')

    code, reported = run({SCREEN: 'auto a = u"٣"_qs; auto b = QStringLiteral("، "); auto c = u"﴿ ۞ ﴾"_qs;\n'})
    check(code == 0, 'Arabic digits, punctuation and marks are not letters')

    code, reported = run({
        'src/l10n/texts/sample.def': 'ZORVA_TEXT(sample, "Hello", "مرحبا")\n',
        'src/l10n/messages_sample.cpp': 'auto t = u"مرحبا";\n',
        'mushafcore/src/core/l10n/texts/sample.def': 'READER_TEXT(sample, "مرحبا", "Hello")\n',
        'src/features/sample/sample_screen_test.cpp': 'EXPECT_EQ(text, u"مرحبا");\n',
        'mushafcore/tests/sample_fixture.h': 'auto t = u"مرحبا";\n',
        'mushafcore/bench/sample_bench.cpp': 'auto t = u"مرحبا";\n',
    })
    check(code == 0, 'catalogues, tests, fixtures and benchmarks may hold any text')

    code, reported = run({SCREEN: 'bool m = s.startsWith(QStringLiteral("سورة ")) || s == u"نص";\n'},
                         allow='# data\n' + SCREEN + ' | QStringLiteral("سورة ")\n')
    check(code == 1 and len(reported) == 1, 'an allowed literal does not hide another text on its line')

    code, reported = run({SCREEN: 'bool m = s.startsWith(QStringLiteral("سورة "));\n'},
                         allow=SCREEN + ' | QStringLiteral("سورة ")\n')
    check(code == 0, 'an allowed literal passes')

    code, reported = run({'src/features/other/other.cpp': 'bool m = s.startsWith(QStringLiteral("سورة "));\n'},
                         allow=SCREEN + ' | QStringLiteral("سورة ")\n')
    check(code == 1, 'an allowed literal passes only in its own file')

    table = 'mushafcore/src/audio/constants/sample_data.cpp'
    code, reported = run({table: 'auto names = {u"سالم", u"ياسر"};\n', SCREEN: 'auto t = u"نص";\n'},
                         allow=table + ' | *\n')
    check(code == 1 and reported == [SCREEN + ':1: auto t = u"نص";'],
          'a data table allowed as a whole passes, and only that file')

    if failures:
        print('%d check(s) failed' % len(failures))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
