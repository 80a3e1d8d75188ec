#!/usr/bin/env bash
# Opening the mushaf from the home screen, timed from outside the program, beside
# opening the prayer settings dialog from the same home; or, with "reader", opening the
# reader's search sheet from the mushaf's bar beside its index sheet from the same bar;
# run by hand, never by CTest:
#   bench/screen_open.sh [runs of each, default 5] [build folder, default build] [home|reader]
# After the welcome in a fresh home folder, build/bench/app_driver starts the application
# on a virtual X server of 1600 x 1000 and, once its home rests, says where the moment
# card's continue-reading half and the prayer card's settings button lie on the screen.
# xwatch (bench/xwatch.sh) clicks one of them at the X server and times the click to the
# first frame of any size, to the first large one (20,000 pixels: the ticking home draws
# nothing that large; the card's feedback to the press is), to the last large one
# (nothing large is drawn for 1500 ms after it), and to the first frame over a third of
# the display (the screen the click opened, where it is that large). Each run starts the application afresh, so every open is the first
# of its process, as a user's first open of the day is; the two kinds alternate. With
# "reader" the driver first opens the mushaf and lets it rest, then says where the bar's
# search and index buttons lie, and the click on one of them is timed the same way (a
# sheet's first frame shades the whole window beneath it, well over a third of the display).
# ZORVA_BENCH_ONLY=mushaf (or settings, search, index) runs one kind only. ZORVA_BENCH_WRAP runs the driver
# under a tool (perf record -k mono -g -o FILE, say: the driver prints when the click arrived on
# that clock, to cut the profile with perf report --time).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
runs="${1:-5}"
build="$(cd "${2:-$root/build}" && pwd)"
case "${3:-home}" in
  home) driver_mode=--open kinds="mushaf settings" ;;
  reader) driver_mode=--open-sheet kinds="search index" ;;
  *) echo "usage: $0 [runs] [build folder] [home|reader]" >&2; exit 2 ;;
esac
# shellcheck source=bench/xwatch.sh
source "$here/xwatch.sh"
# shellcheck source=bench/welcomed_home.sh
source "$here/welcomed_home.sh"

{ printf '#!/usr/bin/env bash\n'; cat "$here/driver_ready.sh"; cat <<'INNER'; } >"$home/open.sh"
set -euo pipefail
driver="$1" which="$2" xwatch="$3" out="$4" mode="$5"
mkfifo "$out.in"
${ZORVA_BENCH_WRAP:-} "$driver" "$mode" <"$out.in" >"$out.driver" 2>"$out.log" &
pid=$!
exec 3>"$out.in"
await_driver_ready open "$pid" "$out"
read -r _ mx my sx sy < <(grep '^ready' "$out.driver")
if [ "$which" = mushaf ] || [ "$which" = search ]; then x="$mx" y="$my"; else x="$sx" y="$sy"; fi
XWATCH_NOGRAB=1 XWATCH_MINAREA=20000 "$xwatch" click "$x" "$y" 1500 8000 "$out"
echo done >&3
wait "$pid"
grep -v "^ready" "$out.driver"
INNER
chmod +x "$home/open.sh"

echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  for which in ${ZORVA_BENCH_ONLY:-$kinds}; do
    "${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 "$home/open.sh" "$build/bench/app_driver" "$which" \
      "$xwatch" "$home/$which-$run" "$driver_mode" >"$home/$which-$run.log"
    # xwatch's line: "click  first F  first_big B  settled S  batches N ..."
    awk -F'\t' -v which="$which" -v run="$run" '
      /^click/ { sub("first ", "", $2); sub("first_big ", "", $3); sub("settled ", "", $4); sub("batches ", "", $5)
        printf "%s %d: first change %.2f ms, first large frame %.2f ms, settled %.2f ms, %d frames\n", which, run, $2,
          $3, $4, $5 }
      /^pressed at/ { print which " " run ": " $0 }
      /^mushaf shown: no/ && which == "mushaf" { print "mushaf " run ": the mushaf did not open" }
      /^sheet shown: / { sub("sheet shown: ", ""); if ($0 != which) print which " " run ": the " which " sheet did not open" }' "$home/$which-$run.log"
    # The screen itself: the first frame over a third of the display (the press's own
    # feedback on the card, drawn first when the press is handled apart from the release,
    # is far smaller).
    awk -F'\t' -v which="$which" -v run="$run" '$3 >= 1600 * 1000 / 3 { printf "%s %d: the screen drawn %.2f ms after the click\n", which, run, $2; found = 1; exit }
      END { if (!found) printf "%s %d: no frame over a third of the display\n", which, run }' "$home/$which-$run/frames.tsv"
    # ZORVA_BENCH_FRAMES=1 lists every frame: ms after the click, damaged pixels, bounding box.
    if [ -n "${ZORVA_BENCH_FRAMES:-}" ]; then head -n 20 "$home/$which-$run/frames.tsv"; fi
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
