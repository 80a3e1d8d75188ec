#!/usr/bin/env bash
# Runs the scripted user flows of zorva_ui_flow on a virtual X server. The flows come
# in chains, each chain with a fresh home folder of its own, so CTest runs the chains
# side by side:
#   first:    the first run (welcome, settings), a restart that must keep the choices,
#             then the profiles, the mushaf, the Quran entry screen and the reader's
#             tools in English with the dark palette;
#   profiles: the profile flow in Arabic after the welcome alone;
#   mushaf:   the mushaf from the home screen in Arabic, a restart that opens it where
#             it was left, the Quran entry screen and the reader's tools;
#   reach:    the home screen's ways in, in Arabic: the update banner over a loopback
#             content server, the messages, the prayer card's alerts; then page 3 of
#             the mushaf read through AT-SPI on a private session bus, as a screen
#             reader reads it;
#   <name>:   a flow in a file of its own, host/flows/<name>.cpp, after the welcome.
# Pictures of every step go to the folder given, one subfolder a flow.
#   scripts/ui-flow.sh <path to zorva_ui_flow> <pictures folder> [chain ...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="$1"
pictures="$2"
shift 2
chains=("$@")
[ ${#chains[@]} -gt 0 ] || chains=(first profiles mushaf reach)
mkdir -p "$pictures"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

# Each flow's whole output goes to <pictures>/<flow>.log. What is printed is one line
# a flow, and for a flow that fails its failed checks and the end of its log, so
# that the few lines a test report keeps say what went wrong.
run() {
  local folder="$1" flow="$2" shots="$pictures/$3"; shift 3
  local log="$shots.log" code=0 bus=()
  rm -rf "$shots"
  # A screen reader's flow gets a session bus of its own, where the accessibility
  # bus starts on demand and the application always offers its tree.
  [ "$flow" = read-page-aloud ] && bus=(dbus-run-session -- env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
  env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY "${bus[@]}" \
    HOME="$folder" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
    "$here/with-xvfb.sh" 1600x1000x24 "$program" "$flow" "$shots" "$@" >"$log" 2>&1 || code=$?
  if [ "$code" -eq 0 ]; then
    echo "ui flow: $flow passed $(grep -c '^ui flow: ok ' "$log" || true) checks ($log)"
    return 0
  fi
  echo "ui flow: $flow failed with exit code $code; its log: $log"
  grep '^ui flow: FAILED ' "$log" || true
  echo "ui flow: the end of the log:"
  tail -n 40 "$log"
  return "$code"
}

for chain in "${chains[@]}"; do
  case "$chain" in
    first)
      run "$home/first" first-run first-run
      run "$home/first" restart restart
      run "$home/first" home-reach home-reach-en-dark
      run "$home/first" profiles profiles-en
      run "$home/first" mushaf mushaf-en-dark
      run "$home/first" quran-entry quran-entry-en-dark
      run "$home/first" reader-tools reader-tools-en-dark
      ;;
    profiles)
      run "$home/profiles" welcome profiles-setup
      run "$home/profiles" profiles profiles-ar
      # A khatmah made from the Quran screen, read in the mushaf, and its progress.
      run "$home/profiles" khatmah khatmah-ar
      ;;
    mushaf)
      run "$home/mushaf" welcome mushaf-setup
      run "$home/mushaf" mushaf mushaf-ar
      run "$home/mushaf" mushaf-restart mushaf-restart
      # The Quran entry screen from the home screen's Quran category: the other
      # editions, and the read card into the mushaf.
      run "$home/mushaf" quran-entry quran-entry-ar
      # The reader's tools as a user reaches them: the ayah menu, search, index,
      # settings, surah information.
      run "$home/mushaf" reader-tools reader-tools-ar
      ;;
    reach)
      run "$home/reach" welcome reach-setup
      run "$home/reach" home-reach home-reach-ar
      run "$home/reach" read-page-aloud read-page-aloud "$here/../tests/accessibility/read_mushaf_page.py"
      ;;
    *)
      # A flow in a file of its own (host/flows/<chain>.cpp): the welcome, then the flow.
      if [ -f "$here/../host/flows/$chain.cpp" ]; then
        run "$home/$chain" welcome "$chain-setup"
        run "$home/$chain" "$chain" "$chain"
        continue
      fi
      echo "ui flow: unknown chain '$chain' (first, profiles, mushaf, reach or a file in host/flows)" >&2
      exit 2
      ;;
  esac
done
echo "ui flow: ${chains[*]} passed; pictures in $pictures"
