#!/usr/bin/env python3
"""Finds includes that reach up a layer of the application library.

The domain (src/content/, src/profiles/, src/services/) lies below the features
and includes none of their headers: where it must handle a feature's data (sync's
sections), it defines the interface and the feature provides its part, which the
root registers. The features in turn include nothing of the root (src/app/): what
they need is handed down or passed in. Accounts stand below every feature that asks
for one (the welcome, settings, profiles, the home screen, the online features), so
their product code uses none of them. Tests beside the code count for the first two
rules; an account test may build the screens that use accounts.

    layer_includes.py <source root>

Prints each offending line as path:line: include and exits with 1 when there is one.
"""
import os
import re
import sys

# (folders whose files are checked, folders they must not include, the folder among
# those that stays allowed, whether tests count, why)
RULES = (
    (('src/content', 'src/profiles', 'src/services'), ('src/features',), None, True,
     'the domain includes no feature header'),
    (('src/features',), ('src/app',), None, True, 'a feature includes nothing of the root'),
    (('src/features/account',), ('src/features', 'src/app'), 'src/features/account', False,
     'accounts include no other feature and nothing of the root'),
)
SOURCE = ('.cpp', '.h')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def included_path(root, source, quote, name):
    """The path under the root that an include names: relative to the including
    file when such a file exists there, else relative to src/ (the include root)."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
        if os.path.exists(os.path.join(root, beside)):
            return beside
    return os.path.normpath(os.path.join('src', name))


def inside(path, folder):
    return path == folder or path.startswith(folder + '/')


def is_test(name):
    return name.endswith(('_test.cpp', '_test.h'))


def findings(root):
    found = []
    for folders, forbidden, allowed, tests_count, why in RULES:
        for folder in folders:
            for directory, _, files in os.walk(os.path.join(root, folder)):
                for name in sorted(files):
                    if not name.endswith(SOURCE) or (is_test(name) and not tests_count):
                        continue
                    path = os.path.relpath(os.path.join(directory, name), root)
                    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
                        for number, line in enumerate(source, 1):
                            match = INCLUDE.match(line)
                            if not match:
                                continue
                            target = included_path(root, path, match.group(1), match.group(2))
                            if any(inside(target, f) for f in forbidden) and not (
                                    allowed and inside(target, allowed)):
                                found.append('%s:%d: %s (%s)' % (path, number, line.strip(), why))
    return sorted(found)


def main(argv):
    if len(argv) != 2:
        print('usage: layer_includes.py <source root>', file=sys.stderr)
        return 2
    found = findings(argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
