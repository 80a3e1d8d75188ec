#!/usr/bin/env bash
# Runs the scripted user flows of zorva_ui_flow on a virtual X server. The flows come
# in chains, each chain with a fresh home folder of its own, so CTest runs the chains
# side by side:
#   first:    the first run (welcome, settings), a restart that must keep the choices,
#             then the profiles, the mushaf, the Quran entry screen and the reader's
#             tools in English with the dark palette;
#   profiles: the profile flow in Arabic after the welcome alone;
#   mushaf:   the mushaf from the home screen in Arabic, a restart that opens it where
#             it was left, the Quran entry screen and the reader's tools.
# Pictures of every step go to the folder given, one subfolder a flow.
#   scripts/ui-flow.sh <path to zorva_ui_flow> <pictures folder> [chain ...]
set -euo pipefail
program="$1"
pictures="$2"
shift 2
chains=("$@")
[ ${#chains[@]} -gt 0 ] || chains=(first profiles mushaf)
mkdir -p "$pictures"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

run() {
  local folder="$1" flow="$2" shots="$pictures/$3"; shift 3
  rm -rf "$shots"
  env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY \
    HOME="$folder" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$program" "$flow" "$shots" "$@"
}

for chain in "${chains[@]}"; do
  case "$chain" in
    first)
      run "$home/first" first-run first-run
      run "$home/first" restart restart
      run "$home/first" profiles profiles-en
      run "$home/first" mushaf mushaf-en-dark
      run "$home/first" quran-entry quran-entry-en-dark
      run "$home/first" reader-tools reader-tools-en-dark
      ;;
    profiles)
      run "$home/profiles" welcome profiles-setup >/dev/null
      run "$home/profiles" profiles profiles-ar
      ;;
    mushaf)
      run "$home/mushaf" welcome mushaf-setup >/dev/null
      run "$home/mushaf" mushaf mushaf-ar
      run "$home/mushaf" mushaf-restart mushaf-restart
      # The Quran entry screen from the home screen's Quran category: the other
      # editions, and the read card into the mushaf.
      run "$home/mushaf" quran-entry quran-entry-ar
      # The reader's tools as a user reaches them: the ayah menu, search, index,
      # settings, surah information.
      run "$home/mushaf" reader-tools reader-tools-ar
      ;;
    *)
      echo "ui flow: unknown chain '$chain' (first, profiles or mushaf)" >&2
      exit 2
      ;;
  esac
done
echo "ui flow: ${chains[*]} passed; pictures in $pictures"
