#!/usr/bin/env bash
# Configures and builds everything into build/ (or $ZORVA_BUILD_DIR); with
# ZORVA_BUILD_TARGET, only that target and what it needs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVA_BUILD_DIR:-$root/build}"
type="${ZORVA_BUILD_TYPE:-Release}"
# Options given again reach a tree configured before them.
if [ ! -f "$build/build.ninja" ] || [ "$#" -gt 0 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
fi
jobs="${ZORVA_JOBS:-$(nproc)}"
target=()
[ -z "${ZORVA_BUILD_TARGET:-}" ] || target=(--target "$ZORVA_BUILD_TARGET")
cmake --build "$build" --parallel "$jobs" "${target[@]}"
