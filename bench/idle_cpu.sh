#!/usr/bin/env bash
# The application at rest, timed from outside, run by hand, never by CTest:
#   bench/idle_cpu.sh home|welcome [build folder, default build] [seconds, default 60]
# On a virtual X server of 1600 x 1000 the application starts on its home screen (the
# scripted user went through the welcome once in a fresh home folder and stored the
# first city the picker lists for "المدينة", so the home shows its prayer times and
# their countdown) or, in another fresh home folder, on the welcome's first page
# (ZORVA_BENCH_CITY names another word; empty, no city is stored). Once its screen
# has rested it is left alone for the given seconds: the CPU time it used (user and system, all threads, from
# /proc) and the batches of damage that reached the X server (xwatch) are printed beside
# those of the truly bare Qt program (build/bench/bare_qt_window) in the same run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
case "${1:-}" in
  home | welcome) screen="$1" ;;
  *) echo "usage: $0 home|welcome [build folder] [seconds]" >&2; exit 2 ;;
esac
build="$(cd "${2:-$root/build}" && pwd)"
seconds="${3:-60}"
# shellcheck source=bench/xwatch.sh
source "$here/xwatch.sh"
if [ "$screen" = home ]; then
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
xwatch="$1" seconds="$2" out="$3"
shift 3
# Clock ticks of user and system time of a process, all its threads.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rm -rf "$out"
# Rested: no large damage for three seconds (at most a minute).
XWATCH_NOGRAB=1 "$xwatch" exec 3000 60000 "$out" -- "$@" >"$out.exec"
pid="$(awk '$1 == "pid" { print $2 }' "$out.exec")"
kill -0 "$pid" 2>/dev/null || { echo "idle cpu: $1 ended before it rested" >&2; cat "$out/child.log" >&2; exit 1; }
before="$(ticks "$pid")"
started="$(date +%s.%N)"
XWATCH_NOGRAB=1 "$xwatch" watch "$((seconds * 1000))" "$out/watch" >"$out.watch"
after="$(ticks "$pid")"
ended="$(date +%s.%N)"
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
EOF
chmod +x "$home/rest.sh"

echo "cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$screen screen at rest for $seconds s, beside the bare Qt program in the same run:"
"${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 \
  bash -c '"$1" "$2" "$3" "$4/bare" "$5" && "$1" "$2" "$3" "$4/app" "$6"' _ \
  "$home/rest.sh" "$xwatch" "$seconds" "$home" "$bare" "$build/host/zorva_host"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
