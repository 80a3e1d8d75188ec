#!/usr/bin/env bash
# Sets the machine up, builds the program (not its tests: scripts/test.sh builds
# those) and starts it. Without a display it starts under a virtual X server (Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
ZORVA_BUILD_TARGET=zorva_program "$root/scripts/build.sh"
build="${ZORVA_BUILD_DIR:-$root/build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/scripts/with-xvfb.sh" 1920x1080x24 "$build/host/zorva_host" "$@"
fi
exec "$build/host/zorva_host" "$@"
