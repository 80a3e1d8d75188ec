#!/usr/bin/env bash
# Page turns in the application's mushaf, timed from outside the program, and its
# memory over them; run by hand, never by CTest:
#   bench/reader_turns.sh curl|slide [turns, default 20] [gap ms, default 1500] [build folder]
# After the welcome in a fresh home folder, build/bench/app_driver opens the mushaf at
# its first page on a virtual X server of 1600 x 1000, with the page curl on (curl) or
# off (slide), and turns the pages forward one every gap, as the arrow key does. xwatch
# (bench/xwatch.sh) records when every frame reaches the X server meanwhile; the frames
# are cut into turns at every quiet of 250 ms, and for each turn the longest gap between
# two frames is given (a frame at 60 fps is 16.7 ms). The driver prints its resident
# memory (VmRSS) at the start and every 25 turns. Hold it to cores with taskset.
# ZORVA_BENCH_WRAP runs the driver under a tool (heaptrack -o FILE, say).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
case "${1:-}" in
  curl|slide) look="$1" ;;
  *) echo "usage: $0 curl|slide [turns] [gap ms] [build folder]" >&2; exit 2 ;;
esac
turns="${2:-20}"
gap="${3:-1500}"
build="$(cd "${4:-$root/build}" && pwd)"
# shellcheck source=bench/xwatch.sh
source "$here/xwatch.sh"
# shellcheck source=bench/welcomed_home.sh
source "$here/welcomed_home.sh"

{ printf '#!/usr/bin/env bash\n'; cat "$here/driver_ready.sh"; cat <<'INNER'; } >"$home/turns.sh"
set -euo pipefail
driver="$1" turns="$2" gap="$3" look="$4" xwatch="$5" out="$6"
mkfifo "$out.in"
${ZORVA_BENCH_WRAP:-} "$driver" --turns "$turns" "$gap" "$look" <"$out.in" >"$out.driver" 2>"$out.log" &
pid=$!
exec 3>"$out.in"
await_driver_ready turns "$pid" "$out"
XWATCH_NOGRAB=1 "$xwatch" watch $((turns * gap + 3000)) "$out" >/dev/null &
watcher=$!
sleep 0.5
echo go >&3
wait "$pid"
wait "$watcher"
cat "$out.driver"
INNER
chmod +x "$home/turns.sh"

echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 "$home/turns.sh" "$build/bench/app_driver" "$turns" "$gap" \
  "$look" "$xwatch" "$home/turns"
# frames.tsv: tag, ms since the watch began, damaged pixels, ... The keys go 500 ms after
# the watch begins and turn k is made k gaps after that: its frames are those of the
# k-th gap. Within a turn a quiet of 100 ms ends its motion; later frames are counted
# apart (what the turn's end redraws).
awk -F'\t' -v gap="$gap" -v turns="$turns" '
  /^#/ { next }
  { t = $2 + 0 - 500; k = int(t / gap); if (k < 1 || k > turns) next
    if (k != cur) { cur = k; last = -1; moving[k] = 1 }
    if (last >= 0 && t - last > 100) moving[k] = 0
    if (moving[k]) { if (last >= 0 && t - last > longest[k]) longest[k] = t - last; frames[k]++; span[k] = t - start[k] }
    else after[k]++
    if (last < 0) start[k] = t
    last = t }
  END {
    m = 0; n = 0
    for (k = 1; k <= turns; k++) {
      printf "turn %d: %d frames over %.1f ms, longest gap %.1f ms, %d frames later\n", k, frames[k], span[k], longest[k], after[k]
      s[++n] = longest[k] + 0; if (longest[k] > m) m = longest[k]
    }
    for (i = 2; i <= n; i++) { v = s[i]; for (j = i - 1; j >= 1 && s[j] > v; j--) s[j + 1] = s[j]; s[j + 1] = v }
    if (n > 0) printf "turns: %d, longest gap per turn: median %.1f ms, worst %.1f ms\n", n, s[int((n + 1) / 2)], m
  }' "$home/turns/frames.tsv"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
