#!/usr/bin/env bash
# A keystroke in the application's city picker or in the reader's search box, run by
# hand, never by CTest:
#   bench/app_keystroke.sh city|search [build folder, default build] [word]
# After the welcome in a fresh home folder, the application starts on a virtual X
# server of 1600 x 1000 and opens, over its home screen, the city picker (word
# "المدينة" unless given), or the mushaf and its search sheet ("الرحمن"); the word is
# typed letter by letter, each key timed to the frame that shows its list, beside that
# prefix's catalogue search or Quran query alone in the same process.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
case "${1:-}" in
  city) mode=--city ;;
  search) mode=--search ;;
  *) echo "usage: $0 city|search [build folder] [word]" >&2; exit 2 ;;
esac
build="$(cd "${2:-$root/build}" && pwd)"
word=("${@:3:1}")
# shellcheck source=bench/welcomed_home.sh
source "$here/welcomed_home.sh"

echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 "$build/bench/startup_first_frame_bench" "$mode" "${word[@]}" \
  2>/dev/null
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
