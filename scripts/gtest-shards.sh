#!/usr/bin/env bash
# Runs a GoogleTest program as <count> shards at once (GTEST_TOTAL_SHARDS), for
# suites that spend their time waiting on the clock (real playback) rather than
# computing: together they take a fraction of the wall time and still load the
# machine too little to disturb each other's timing. Each shard's output follows
# the other's, not interleaved; the run fails when any shard fails.
#   scripts/gtest-shards.sh <count> <test program> [argument ...]
set -uo pipefail
count="$1"
shift
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
pids=()
for ((index = 0; index < count; index++)); do
  GTEST_TOTAL_SHARDS="$count" GTEST_SHARD_INDEX="$index" "$@" >"$folder/$index.log" 2>&1 &
  pids+=("$!")
done
status=0
for ((index = 0; index < count; index++)); do
  if ! wait "${pids[$index]}"; then
    status=1
  fi
  echo "--- shard $((index + 1)) of $count"
  cat "$folder/$index.log"
done
exit "$status"
