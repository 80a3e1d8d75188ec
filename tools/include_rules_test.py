#!/usr/bin/env python3
"""Checks tools/include_rules.py on small source trees made here: an account file
that includes another feature or the shell is found; its own headers, the layers
below it and its tests are not.

    include_rules_test.py
"""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'include_rules.py')


def run(files):
    with tempfile.TemporaryDirectory(prefix='include-rules-test-') as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as handle:
                handle.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


clean = {
    'src/features/account/zorva_sign_in.cpp': '#include "features/account/zorva_sign_in.h"\n'
                                               '#include "content/live/zorva_account.h"\n#include <QWidget>\n',
    'src/features/account/zorva_sign_in_test.cpp': '#include "features/welcome/welcome_window.h"\n',
    'src/features/welcome/welcome_window.cpp': '#include "features/account/zorva_sign_in.h"\n',
}
cases = [
    ('a clean tree passes', clean, 0, []),
    ('another feature is found', dict(clean, **{'src/features/account/bar.h': '#pragma once\n'
                                                '  #  include "features/profile/profile_picker.h"\n'}),
     1, ['src/features/account/bar.h:2: features/profile/profile_picker.h']),
    ('the shell is found', dict(clean, **{'src/features/account/x.cpp': '#include "app/home/home_shell.h"\n'}),
     1, ['src/features/account/x.cpp:1: app/home/home_shell.h']),
]
failures = 0
for what, files, code, lines in cases:
    got_code, got_lines = run(files)
    ok = got_code == code and got_lines == lines
    print(('ok     ' if ok else 'FAILED ') + what + ('' if ok else ': %d %r' % (got_code, got_lines)))
    failures += not ok
sys.exit(1 if failures else 0)
