#!/usr/bin/env bash
# Builds the packaged tajweed lessons (tajweed/lessons.json) into <build>/assets
# from the Quran text set-up installed and the reader's own tajweed colouring.
# A stamp over the inputs makes a second run do nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVA_BUILD_DIR:-$root/build}"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$root/tools/tajweed_lessons/build_tajweed_lessons.py" --build-dir "$build"
