# Sourced into the scripts the benchmarks run under the virtual display: waits until
# the driver ($2, its output in $3) prints "ready", or says why it never did ($1 names
# the benchmark in the message).
await_driver_ready() {
  local label="$1" pid="$2" out="$3"
  for _ in $(seq 1200); do
    grep -q '^ready' "$out.driver" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || { echo "$label: the driver ended early" >&2; tail -n 20 "$out.log" >&2; exit 1; }
    sleep 0.1
  done
  echo "$label: the driver was not ready in two minutes" >&2
  exit 1
}
