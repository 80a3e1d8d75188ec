#!/usr/bin/env python3
"""Keeps a lower layer from including a higher one, which would close an include
circle with the code that uses it.

Each rule names a folder of src/, the include paths its product code may not
name, and the paths among those that stay allowed. Tests are not held to them.

    include_rules.py <source root>

Prints each offending line as path:line: include and exits with 1 when there is one.
"""
import os
import re
import sys

RULES = [
    # Accounts stand below every feature that asks for one (the welcome, settings,
    # profiles, the home screen and the online features): they use none of them.
    ('src/features/account/', ('features/', 'app/'), ('features/account/',)),
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def is_test(name):
    return name.endswith(('_test.cpp', '_test.h'))


def offences(root):
    found = []
    for folder, forbidden, allowed in RULES:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')) or is_test(name):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding='utf-8') as handle:
                    for number, line in enumerate(handle, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        if target.startswith(forbidden) and not target.startswith(allowed):
                            found.append('%s:%d: %s' % (os.path.relpath(path, root), number, target))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    found = offences(sys.argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
