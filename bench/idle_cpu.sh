#!/usr/bin/env bash
# The application at rest, timed from outside, run by hand, never by CTest:
#   bench/idle_cpu.sh home|mushaf|welcome [build folder, default build] [seconds, default 60]
# On a virtual X server of 1600 x 1000 the application starts on its home screen (the
# scripted user went through the welcome once in a fresh home folder and stored the
# first city the picker lists for "المدينة", so the home shows its prayer times and
# their countdown), or starts there and opens the mushaf at its first page over it
# (build/bench/app_driver --mushaf), or, in another fresh home folder, starts on the
# welcome's first page (ZORVA_BENCH_CITY names another word; empty, no city is stored).
# Once its screen has rested it is left alone for the given seconds: the CPU time it
# used (user and system, all threads, from /proc) and the batches of damage that reached
# the X server (xwatch) are printed beside those of the truly bare Qt program
# (build/bench/bare_qt_window) in the same run. Then, for ZORVA_BENCH_STAT_SECONDS more
# (default 10; 0 skips it), strace counts the file look-ups it makes at rest (stat,
# statx, access and their kin): those of /etc/localtime (each local time worked out
# asks whether the zone changed) and those of paths that are not there, a second.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
case "${1:-}" in
  home | mushaf | welcome) screen="$1" ;;
  *) echo "usage: $0 home|mushaf|welcome [build folder] [seconds]" >&2; exit 2 ;;
esac
build="$(cd "${2:-$root/build}" && pwd)"
seconds="${3:-60}"
# shellcheck source=bench/xwatch.sh
source "$here/xwatch.sh"
stat_seconds="${ZORVA_BENCH_STAT_SECONDS:-10}"
if [ "$stat_seconds" != 0 ] && ! command -v strace >/dev/null; then
  echo "idle cpu: strace is not installed; the look-ups are not counted" >&2
  stat_seconds=0
fi
if [ "$screen" != welcome ]; then
  city="${ZORVA_BENCH_CITY-المدينة}"
  # shellcheck source=bench/welcomed_home.sh
  source "$here/welcomed_home.sh"
else
  home="$(mktemp -d)"
  trap 'rm -rf "$home"' EXIT
  environment=(env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config"
    XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb)
fi

# Runs on the virtual display: starts a program, lets its screen rest, then watches it.
cat >"$home/rest.sh" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
xwatch="$1" seconds="$2" stat_seconds="$3" out="$4"
shift 4
# Clock ticks of user and system time of a process, all its threads.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rm -rf "$out"
# Rested: no large damage for three seconds (at most a minute).
XWATCH_NOGRAB=1 "$xwatch" exec 3000 60000 "$out" -- "$@" >"$out.exec"
pid="$(awk '$1 == "pid" { print $2 }' "$out.exec")"
kill -0 "$pid" 2>/dev/null || { echo "idle cpu: $1 ended before it rested" >&2; cat "$out/child.log" >&2; exit 1; }
# The driver says when the screen it opened has rested; then three more quiet seconds.
if [ "$(basename "$1")" = app_driver ]; then
  for _ in $(seq 600); do
    grep -q '^ready' "$out/child.log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { echo "idle cpu: the driver ended" >&2; cat "$out/child.log" >&2; exit 1; }
    sleep 0.1
  done
  grep -q '^ready' "$out/child.log" || { echo "idle cpu: the driver's screen never rested" >&2; exit 1; }
  sleep 3
fi
before="$(ticks "$pid")"
started="$(date +%s.%N)"
# ZORVA_BENCH_PERF=FILE profiles each program at rest into FILE.bare and FILE.app (the
# figures of that run then hold the profiler's own cost).
profiler=
if [ -n "${ZORVA_BENCH_PERF:-}" ]; then
  perf record -q -F 1000 -g --call-graph dwarf,16384 -p "$pid" -o "$ZORVA_BENCH_PERF.$(basename "$out")" \
    -- sleep "$seconds" 2>/dev/null &
  profiler=$!
fi
XWATCH_NOGRAB=1 "$xwatch" watch "$((seconds * 1000))" "$out/watch" >"$out.watch"
[ -z "$profiler" ] || wait "$profiler" || true
after="$(ticks "$pid")"
ended="$(date +%s.%N)"
if [ "$stat_seconds" != 0 ]; then
  timeout -s INT "$stat_seconds" strace -f -qq -o "$out.stats" \
    -e trace=stat,lstat,fstatat64,newfstatat,statx,access,faccessat,faccessat2 -p "$pid" 2>/dev/null || true
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
batches="$(awk '{ for (i = 1; i < NF; i++) if ($i == "batches") print $(i + 1) }' "$out.watch")"
pixels="$(awk -F'\t' '!/^#/ { sum += $3 } END { print sum + 0 }' "$out/watch/frames.tsv" 2>/dev/null || echo 0)"
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s0="$started" -v s1="$ended" -v b="$batches" -v p="$pixels" \
  -v what="$(basename "$1")" 'BEGIN {
    wall = s1 - s0
    printf "%s: %.2f %% of a core (%.2f s of CPU in %.1f s), %d batches of damage (%.1f a second), %d pixels\n",
      what, 100 * t / hz / wall, t / hz, wall, b, b / wall, p
  }'
if [ "$stat_seconds" != 0 ] && [ -f "$out.stats" ]; then
  awk -v s="$stat_seconds" -v what="$(basename "$1")" '
    / = / { all++; if (index($0, "\"/etc/localtime\"")) zone++; if ($0 ~ /= -1 ENOENT/) missing++ }
    END { printf "%s: %.1f look-ups a second: %.1f of /etc/localtime, %.1f of missing paths (%d s under strace)\n",
      what, all / s, zone / s, missing / s, s }' "$out.stats"
  awk '/= -1 ENOENT/ { if (match($0, /"[^"]*"/)) print substr($0, RSTART, RLENGTH) }' "$out.stats" | sort | uniq -c |
    sort -rn | head -n 8 | sed 's/^/  missing: /'
fi
EOF
chmod +x "$home/rest.sh"

echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
app=("$build/host/zorva_host")
[ "$screen" != mushaf ] || app=("$build/bench/app_driver" --mushaf)
echo "$screen screen at rest for $seconds s, beside the bare Qt program in the same run:"
"${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 \
  bash -c 'r="$1" x="$2" s="$3" t="$4" h="$5" b="$6"; shift 6; "$r" "$x" "$s" "$t" "$h/bare" "$b" && "$r" "$x" "$s" "$t" "$h/app" "$@"' \
  _ "$home/rest.sh" "$xwatch" "$seconds" "$stat_seconds" "$home" "$bare" "${app[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
