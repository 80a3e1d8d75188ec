#!/usr/bin/env bash
# A keystroke in the application's city picker or in the reader's search box, timed
# from outside the program, run by hand, never by CTest:
#   bench/app_keystroke.sh city|search [build folder, default build] [word]
# After the welcome in a fresh home folder, build/bench/app_driver starts the
# application on a virtual X server of 1600 x 1000 and opens the city picker as a user
# does, through the home's prayer card and its settings dialog, with a city stored
# (the first listed for ZORVA_BENCH_CITY, default "المدينة"; empty, none), so the
# picker lies over the dialog over the ticking home (word "المدينة" unless given); or
# the mushaf and its search sheet ("الرحمن"). xwatch (bench/xwatch.sh) types the word key by key at the X server, a
# second apart, and times each key to the last frame it set going (the one that shows
# its list: nothing large is drawn for 600 ms after it), with the number of frames it
# took. Then the application times each prefix's catalogue search or Quran query
# alone, the keystroke's reference, in the same process.
# ZORVA_BENCH_WRAP runs the driver under a tool (perf record -g -o FILE, say).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
case "${1:-}" in
  city) mode=--city ;;
  search) mode=--search ;;
  *) echo "usage: $0 city|search [build folder] [word]" >&2; exit 2 ;;
esac
build="$(cd "${2:-$root/build}" && pwd)"
if [ -n "${3:-}" ]; then word="$3"; elif [ "$mode" = --city ]; then word="المدينة"; else word="الرحمن"; fi
# shellcheck source=bench/xwatch.sh
source "$here/xwatch.sh"
if [ "$mode" = --city ]; then city="${ZORVA_BENCH_CITY-المدينة}"; fi
# shellcheck source=bench/welcomed_home.sh
source "$here/welcomed_home.sh"

# Runs on the virtual display: the driver, the keys once it is ready, then the reference.
{ printf '#!/usr/bin/env bash\n'; cat "$here/driver_ready.sh"; cat <<'EOF'; } >"$home/keys.sh"
set -euo pipefail
driver="$1" mode="$2" word="$3" xwatch="$4" out="$5" minarea="$6"
mkfifo "$out.in"
${ZORVA_BENCH_WRAP:-} "$driver" "$mode" "$word" <"$out.in" >"$out.driver" 2>"$out.log" &
pid=$!
exec 3>"$out.in"
await_driver_ready keystroke "$pid" "$out"
XWATCH_NOGRAB=1 XWATCH_MINAREA="$minarea" "$xwatch" keys 600 1000 "$out" "$word"
echo typed >&3
wait "$pid"
grep -v '^ready' "$out.driver"
EOF
chmod +x "$home/keys.sh"

# xwatch keeps a copy of the screen after each large batch of damage; its first copy
# touches that buffer's pages for the first time (12-15 ms here), and batches that arrive
# meanwhile are timed when it is done. A key's frame reaches the X server as a few
# rectangles at once: in the search, the field and its count (36,288 pixels) and the
# list (about 280,000). Counted large, the field's rectangle set that first copy going
# on the first letter and the list of the same frame was timed 12-15 ms late; so here a
# large batch is one of 50,000 pixels, the list (the caret's blink, 180, stays small).
if [ "$mode" = --search ]; then minarea=50000; else minarea=2000; fi

echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 "$home/keys.sh" "$build/bench/app_driver" "$mode" \
  "$word" "$xwatch" "$home/keys" "$minarea" >"$home/keys.log"
# xwatch's line per key: "keyN U+XXXX  first F  first_big B  settled S  batches N ..."
awk -F'\t' '
  /^key/ { n++; split($1, k, " "); sub("first_big ", "", $3); sub("settled ", "", $4); sub("batches ", "", $5)
    settled[n] = $4 + 0; printf "key %d (%s): results drawn at %.2f ms, first large frame %.2f ms, %d frames\n", n, k[2], $4, $3, $5 }
  /^alone/ { print }
  END {
    longest = 0; for (i = 1; i <= n; i++) if (settled[i] > longest) longest = settled[i]
    printf "keys: longest %.2f ms to the results\n", longest
  }' "$home/keys.log"
# ZORVA_BENCH_FRAMES=1 lists every frame: ms after its key, damaged pixels, bounding box.
if [ -n "${ZORVA_BENCH_FRAMES:-}" ]; then cat "$home/keys/frames.tsv"; fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
