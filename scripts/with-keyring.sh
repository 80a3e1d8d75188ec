#!/usr/bin/env bash
# Runs a command with the desktop's secret service on the session bus: a
# gnome-keyring of the caller's home folder, its login keyring unlocked, ended
# with the command. Meant to run inside a session bus of its own
# (dbus-run-session), so the keyring leaves nothing behind on any other bus.
#   scripts/with-keyring.sh <command> [arguments ...]
set -euo pipefail
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "with-keyring: no session bus; run it under dbus-run-session" >&2
  exit 2
fi
# A throwaway password for a keyring that lives in the test's own home folder.
coproc keyring { gnome-keyring-daemon --foreground --unlock --components=secrets 2>/dev/null; }
echo -n "flow-keyring" >&"${keyring[1]}"
exec {keyring[1]}>&-
for _ in $(seq 1 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
       org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    break
  fi
  sleep 0.1
done
code=0
"$@" || code=$?
kill "${keyring_PID:-}" 2>/dev/null || true
wait "${keyring_PID:-}" 2>/dev/null || true
exit "$code"
