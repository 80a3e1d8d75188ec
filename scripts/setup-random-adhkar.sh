#!/usr/bin/env bash
# Builds the reminders' random dhikr (library/random_adhkar.json and its English
# overlay) into <build>/assets from Debian's monajat-data. A stamp over the
# package's version makes a second run do nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVA_BUILD_DIR:-$root/build}"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$root/tools/random_adhkar/build_random_adhkar.py" --build-dir "$build"
