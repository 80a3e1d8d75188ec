#!/usr/bin/env bash
# The resident memory (VmRSS) of the application resting on its home screen, run by
# hand, never by CTest:
#   bench/idle_home_rss.sh [build folder, default build]
# In a fresh home folder the scripted user goes through the welcome once; then
# zorva_host starts on a virtual X server of 1600 x 1000 and shows the home screen.
# Its VmRSS, RssAnon and RssFile are printed each second until VmRSS has not moved
# for ten seconds (at most two minutes), and the last reading is the result.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$here/.."
build="$(cd "${1:-$root/build}" && pwd)"
# shellcheck source=bench/welcomed_home.sh
source "$here/welcomed_home.sh"

# Runs on the virtual display: starts the host, reads its memory, ends it.
cat >"$home/measure.sh" <<'EOF'
#!/usr/bin/env bash
set -u
"$1" >"$2" 2>&1 &
host=$!
last=""
steady=0
for second in $(seq 120); do
  sleep 1
  kill -0 "$host" 2>/dev/null || { echo "idle home rss: zorva_host ended early" >&2; exit 1; }
  reading="$(grep -E '^(VmRSS|RssAnon|RssFile):' "/proc/$host/status" | tr -s ' \t' ' ' | tr '\n' ' ')"
  rss="$(grep '^VmRSS:' "/proc/$host/status" | tr -s ' \t' ' ' | cut -d' ' -f2)"
  echo "t=${second}s $reading"
  if [ "$rss" = "$last" ]; then steady=$((steady + 1)); else steady=0; fi
  last="$rss"
  [ "$steady" -ge 10 ] && break
done
echo "idle home rss: VmRSS $((last / 1024)) MB ($last kB)"
kill "$host"
wait "$host" 2>/dev/null || true
EOF
chmod +x "$home/measure.sh"
"${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 "$home/measure.sh" "$build/host/zorva_host" "$home/host.log"
