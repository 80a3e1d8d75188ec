#!/usr/bin/env python3
"""Checks tools/layer_includes.py on small source trees made here: a feature header
included by the domain, or a root header by a feature, is found in every spelling
of the include; includes that go down a layer, or into the feature's own folder,
are not.

    layer_includes_test.py
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, 'layer_includes.py')
failures = []


def check(condition, what):
    print(('ok     ' if condition else 'FAILED ') + what)
    if not condition:
        failures.append(what)


def run(files):
    """The checker's exit code and the paths and lines it reported, over a tree of `files`."""
    with tempfile.TemporaryDirectory(prefix='layer-includes-test-') as root:
        tree = {
            'src/features/khatmah/khatmah_store.h': '#pragma once\n',
            'src/app/app_main.h': '#pragma once\n',
            'src/content/live/account_fields.h': '#pragma once\n',
        }
        tree.update(files)
        for path, text in tree.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as handle:
                handle.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True, encoding='utf-8')
        reported = [line.split(' (')[0] for line in done.stdout.splitlines()]
        return done.returncode, reported


def main():
    for folder in ('src/content/live', 'src/profiles', 'src/services'):
        path = folder + '/sample.cpp'
        code, reported = run({path: '#include "utils/json.h"\n#include "features/khatmah/khatmah_store.h"\n'})
        check(code == 1 and reported == [path + ':2: #include "features/khatmah/khatmah_store.h"'],
              'a feature header included under %s is reported with its file and line' % folder)

    spellings = ('#include <features/khatmah/khatmah_store.h>', '  #  include "features/khatmah/khatmah_store.h"',
                 '#include "../../features/khatmah/khatmah_store.h"')
    for spelling in spellings:
        code, reported = run({'src/content/live/sample_test.cpp': spelling + '\n'})
        check(code == 1 and len(reported) == 1, 'a test that includes a feature as %r is reported' % spelling)

    code, reported = run({'src/features/khatmah/khatmah_screen.cpp': '#include "app/app_main.h"\n'})
    check(code == 1 and reported == ['src/features/khatmah/khatmah_screen.cpp:1: #include "app/app_main.h"'],
          'a feature that includes the root is reported')

    code, reported = run({
        'src/features/khatmah/khatmah_section.cpp': '#include "content/live/account_fields.h"\n'
                                                    '#include "features/khatmah/khatmah_store.h"\n'
                                                    '#include "khatmah_store.h"\n',
        'src/app/account_sections.cpp': '#include "features/khatmah/khatmah_store.h"\n',
        'src/content/live/account_sync.cpp': '#include "content/live/account_fields.h"\n'
                                             '// #include "features/khatmah/khatmah_store.h" is not an include\n'
                                             '#include "account_fields.h"\n',
    })
    check(code == 0 and reported == [], 'includes down a layer and within a layer are not reported')

    account = {
        'src/features/account/zorva_sign_in.cpp': '#include "features/account/zorva_sign_in.h"\n'
                                                   '#include "content/live/account_fields.h"\n',
        'src/features/account/zorva_sign_in.h': '#pragma once\n',
        'src/features/account/zorva_sign_in_test.cpp': '#include "features/khatmah/khatmah_store.h"\n',
        'src/features/welcome/welcome_window.cpp': '#include "features/account/zorva_sign_in.h"\n',
    }
    code, reported = run(account)
    check(code == 0 and reported == [], 'accounts may include their own headers and the domain, and their tests more')
    code, reported = run(dict(account, **{'src/features/account/bar.h': '#include "features/khatmah/khatmah_store.h"\n'}))
    check(code == 1 and reported == ['src/features/account/bar.h:1: #include "features/khatmah/khatmah_store.h"'],
          'an account file that includes another feature is reported')

    if failures:
        print('%d check(s) failed' % len(failures))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
