#!/usr/bin/env bash
# Start to the first frame that shows the real home screen, timed from outside the
# program beside a truly bare Qt program, run by hand, never by CTest:
#   bench/startup_first_frame.sh [build folder, default build] [runs, default 11] [city word]
# In a fresh home folder the scripted user goes through the welcome once and a city is
# stored (the first the picker lists for the word, default "المدينة"), so the home
# shows its prayer times. Then, on a virtual X server of 1600 x 1000, zorva_host and
# build/bench/bare_qt_window are started in turn, each in a fresh process, under
# xwatch (bench/xwatch.sh), which sees every frame reach the X server and keeps a
# picture of each. For each start, frame_match finds the first frame that equals the
# screen once it has rested (what keeps moving then, the drifting logo, left out):
# the time to it is the start-up figure; the first frame of any kind is printed too.
# Each pair, the medians and the median ratio are printed with the machine's cores and
# load. The screen is read back after each frame (a few ms each, for both programs).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-11}"
city="${3:-المدينة}"
# shellcheck source=bench/xwatch.sh
source "$here/xwatch.sh"
# shellcheck source=bench/welcomed_home.sh
source "$here/welcomed_home.sh"

# Runs on the virtual display: starts a program under xwatch until its screen has
# rested, ends it and prints frame_match's line for it.
cat >"$home/start.sh" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
xwatch="$1" match="$2" out="$3"
shift 3
rm -rf "$out"
# Recorded for eight seconds: what runs a while after the first frame (a pulse) is
# over by then, and what never stops (the logo's drift) moves in the last second.
"$xwatch" exec 8000 8000 "$out" -- "$@" >"$out.exec"
pid="$(awk '$1 == "pid" { print $2 }' "$out.exec")"
kill "$pid" 2>/dev/null || true
while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
"$match" "$out" 1500
EOF
chmod +x "$home/start.sh"
cat >"$home/runs.sh" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
start="$1" xwatch="$2" match="$3" home="$4" runs="$5" bare="$6" app="$7"
for run in $(seq "$runs"); do
  echo "bare $("$start" "$xwatch" "$match" "$home/bare-$run" "$bare")"
  echo "app $("$start" "$xwatch" "$match" "$home/app-$run" "$app")"
  # Kept for a look: the first run's pictures.
  [ "$run" = 1 ] || rm -rf "$home/bare-$run" "$home/app-$run"
done
EOF
chmod +x "$home/runs.sh"

echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 "$home/runs.sh" "$home/start.sh" "$xwatch" \
  "$build/bench/frame_match" "$home" "$runs" "$bare" "$build/host/zorva_host" >"$home/runs.log"
awk '
  function median(list, n,    sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = list[i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  $1 == "bare" { nb++; bfirst[nb] = $3; brest[nb] = $5 }
  $1 == "app" { na++; afirst[na] = $3; arest[na] = $5; before[na] = $7; distinct[na] = $9
    printf "run %d: bare %.1f ms; application first frame %.1f ms, real home %.1f ms (%d frames and %d other screens before it)\n",
      na, brest[na], afirst[na], arest[na], before[na], distinct[na] }
  END {
    if (na == 0 || nb == 0) { print "startup: no run finished"; exit 1 }
    for (i = 1; i <= na; i++) ratio[i] = arest[i] / brest[i]
    printf "median: bare Qt program %.1f ms, application first frame %.1f ms, real home %.1f ms; ratio %.2f\n",
      median(brest, nb), median(afirst, na), median(arest, na), median(ratio, na)
  }' "$home/runs.log"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "${ZORVA_STARTUP_PICTURES:-}" ]; then
  mkdir -p "$ZORVA_STARTUP_PICTURES"
  cp -r "$home/app-1" "$home/bare-1" "$ZORVA_STARTUP_PICTURES/"
fi
