#!/usr/bin/env bash
# Runs scripts/setup-desktop-entry.sh in temporary XDG folders, then follows a link
# as the desktop's own tools do: desktop-file-validate reads the entry, xdg-mime
# names its handler, and xdg-open (a plain desktop) and gio (GNOME's launcher) start
# a stand-in for the program with the link, whatever its path holds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
# A plain desktop: xdg-open decides by itself rather than through a desktop's tools.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION BROWSER
entry="$XDG_DATA_HOME/applications/zorva-duvirirar.desktop"

# The stand-in records the arguments it was started with.
make_program() {
  mkdir -p "$(dirname "$1")"
  printf '#!/bin/sh\nprintf "%%s" "$*" > "%s/opened"\n' "$work" > "$1"
  chmod +x "$1"
}

# Waits for the stand-in to have been started with the link.
opened_with() {
  for _ in $(seq 100); do
    if [ -s "$work/opened" ]; then
      [ "$(cat "$work/opened")" = "$1" ] && return 0
      echo "started with: $(cat "$work/opened")" >&2
      return 1
    fi
    sleep 0.1
  done
  return 1
}

setup_for() {
  ZORVA_HOST_PROGRAM="$1" bash "$root/scripts/setup-desktop-entry.sh" || fail "the set-up failed for $1"
  desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry for $1"
  local handler
  handler="$(xdg-mime query default x-scheme-handler/zorvaeducation)"
  [ "$handler" = zorva-duvirirar.desktop ] || fail "xdg-mime names '$handler' for the scheme"
  rm -f "$work/opened"
}

plain="$work/build/host/zorva_host"
make_program "$plain"
setup_for "$plain"
grep -qx "Exec=$plain %u" "$entry" || fail "the entry starts something else: $(grep ^Exec "$entry")"
# The icon the build rendered into its tree, by its path.
grep -qx "Icon=${ZORVA_BUILD_DIR:-$root/build}/icons/hicolor/256x256/apps/zorva-duvirirar.png" "$entry" ||
  fail "the entry names another icon: $(grep ^Icon "$entry" || echo none)"
# xdg-open follows the handler only where there is a display; none is used here.
DISPLAY=":zorva-none" xdg-open "zorvaeducation://open" || fail "xdg-open did not open the link"
opened_with "zorvaeducation://open" || fail "xdg-open did not start the program with the link"

odd="$work/a \"quoted\" \$HOME dir with \`ticks\` and \\/zorva_host"
make_program "$odd"
setup_for "$odd"
gio open "zorvaeducation://prayer?at=5" || fail "gio did not open the link"
opened_with "zorvaeducation://prayer?at=5" || fail "gio did not start the program at '$odd' with the link"

# A % in the path is written %% as the format asks; GLib looks for the program before it
# reads that escape, so only the validator reads this one.
setup_for "$work/100% sure/zorva_host"
grep -q '100%%' "$entry" || fail "a % in the path is not written twice"

# Running the set-up again changes nothing but the entry.
setup_for "$plain"
[ "$(grep -c 'x-scheme-handler/zorvaeducation=' "$XDG_CONFIG_HOME/mimeapps.list")" -eq 1 ] ||
  fail "the handler is registered more than once"

[ "$failures" -eq 0 ] && echo "setup_desktop_entry_test: passed"
exit "$failures"
