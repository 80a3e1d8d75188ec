#!/usr/bin/env bash
# Builds the prayer-times city catalogue (library/cities*.json.gz) into <build>/assets
# from the npm and Debian packages set-up installed. A stamp over the inputs'
# versions makes a second run do nothing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVA_BUILD_DIR:-$root/build}"
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$root/tools/city_catalogue/build_city_catalogue.py" --build-dir "$build"
