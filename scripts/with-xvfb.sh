#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, and stops the server after it.
# The server takes a free display number itself (-displayfd): xvfb-run -a looks for a
# free number before its server claims it, so two runs that start at the same moment,
# as the tests' do, can both pick one number, and one of them fails to start.
#   scripts/with-xvfb.sh <width>x<height>x<depth> <command> [argument ...]
set -euo pipefail
screen="$1"
shift
number_file="$(mktemp)"
server_log="$(mktemp)"
server=""
command=""
stop() {
  for process in $command $server; do
    kill "$process" 2>/dev/null || true
    wait "$process" 2>/dev/null || true
  done
  rm -f "$number_file" "$server_log"
}
trap stop EXIT
trap 'exit 143' TERM INT

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number_file" 2>"$server_log" &
server=$!
# The server writes its number once it takes connections.
for _ in $(seq 600); do
  [ "$(wc -l <"$number_file")" -ge 1 ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "with-xvfb: the X server (Xvfb) did not start:" >&2
    cat "$server_log" >&2
    exit 1
  fi
  sleep 0.1
done
number="$(head -n 1 "$number_file")"
if [ -z "$number" ]; then
  echo "with-xvfb: the X server (Xvfb) gave no display in a minute" >&2
  exit 1
fi

# In the background, so that a signal to this script ends the command and the server
# at once rather than after the command.
DISPLAY=":$number" "$@" &
command=$!
code=0
wait "$command" || code=$?
command=""
exit "$code"
