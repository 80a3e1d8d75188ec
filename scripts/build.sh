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
# No more compiles at once than the memory holds: the largest batches take up to about
# 1.5 GB each.
jobs="${ZORVA_JOBS:-$(nproc)}"
if [ -z "${ZORVA_JOBS:-}" ]; then
  memory="$(awk '/^MemAvailable:/ { print int($2 * 2 / 3145728) }' /proc/meminfo)"
  [ "${memory:-0}" -ge "$jobs" ] || jobs="${memory:-1}"
  [ "$jobs" -ge 1 ] || jobs=1
fi
target=()
[ -z "${ZORVA_BUILD_TARGET:-}" ] || target=(--target "$ZORVA_BUILD_TARGET")
cmake --build "$build" --parallel "$jobs" "${target[@]}"
