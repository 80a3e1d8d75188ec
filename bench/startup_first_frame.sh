#!/usr/bin/env bash
# Start to the first painted home screen beside a bare Qt window, run by hand, never by
# CTest:
#   bench/startup_first_frame.sh [build folder, default build] [runs, default 11]
# In a fresh home folder the scripted user goes through the welcome once; then, on a
# virtual X server of 1600 x 1000, build/bench/startup_first_frame_bench starts the
# application and a bare QMainWindow in turn, each in a fresh process, and prints each
# pair, their medians and the median ratio, with the machine's cores and load.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-11}"
# shellcheck source=bench/welcomed_home.sh
source "$here/welcomed_home.sh"

echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 "$build/bench/startup_first_frame_bench" --runs "$runs" \
  2> >(grep -v -e '^Zorva' -e '^QStandardPaths' >&2)
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
