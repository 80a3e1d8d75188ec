#!/usr/bin/env bash
# The year's minutes of the engine (a run of days, as prayer_bench times it) beside npm
# adhan's, place by place: prints each day whose minutes differ, and a count per place.
# Usage: bench/prayer_year_compare.sh [build folder]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
places=(
  "Makkah 21.4225,39.8262"
  "London 51.5074,-0.1278"
  "Reykjavik 64.1466,-21.9426"
  "Oslo 59.9139,10.7522"
  "Sydney -33.8688,151.2093"
  "Jakarta -6.2088,106.8456"
  "New-York 40.7128,-74.0060"
  "Cape-Town -33.9249,18.4241"
)
ours="$(mktemp)"
theirs="$(mktemp)"
trap 'rm -f "$ours" "$theirs"' EXIT
total=0
for entry in "${places[@]}"; do
  name="${entry% *}"
  at="${entry#* }"
  "$build/bench/prayer_bench" --at "$at" --print-year >"$ours"
  TZ=UTC node "$root/bench/prayer_year_adhan.mjs" "$build/npm" --print --at "$at" >"$theirs"
  # Day of the year, then ours and adhan's fajr sunrise dhuhr asr maghrib isha.
  differing="$(paste -d'|' "$ours" "$theirs" | awk -F'|' -v name="$name" '
    $1 != $2 { printf "%s day %d: ours %s, adhan %s\n", name, NR, $1, $2; n++ }
    END { exit n > 0 }' || true)"
  count=0
  [ -n "$differing" ] && count="$(printf '%s\n' "$differing" | wc -l)"
  [ -n "$differing" ] && printf '%s\n' "$differing"
  echo "$name ($at): $count of $(wc -l <"$ours") days differ"
  total=$((total + count))
done
echo "days differing in all: $total"
