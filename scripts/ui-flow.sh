#!/usr/bin/env bash
# Runs the scripted user flows of zorva_ui_flow on a virtual X server, each with a
# fresh home folder: the first run (welcome, settings), a restart that must keep
# the choices, and the profile flow in Arabic (after the welcome alone) and in
# English with the dark palette (after the first run). Pictures of every step go
# to the folder given.
#   scripts/ui-flow.sh <path to zorva_ui_flow> <pictures folder>
set -euo pipefail
program="$1"
pictures="$2"
rm -rf "$pictures"
mkdir -p "$pictures"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

run() {
  local folder="$1"; shift
  env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY \
    HOME="$folder" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$program" "$@"
}

run "$home/first" first-run "$pictures/first-run"
run "$home/first" restart "$pictures/restart"
run "$home/profiles" welcome "$pictures/profiles-setup" >/dev/null
run "$home/profiles" profiles "$pictures/profiles-ar"
run "$home/first" profiles "$pictures/profiles-en"
# The mushaf from the home screen, in Arabic and in English with the dark palette;
# a restart opens it where it was left.
run "$home/mushaf" welcome "$pictures/mushaf-setup" >/dev/null
run "$home/mushaf" mushaf "$pictures/mushaf-ar"
run "$home/mushaf" mushaf-restart "$pictures/mushaf-restart"
run "$home/first" mushaf "$pictures/mushaf-en-dark"
# The Quran entry screen from the home screen's Quran category: the other editions, and the read card into the mushaf.
run "$home/mushaf" quran-entry "$pictures/quran-entry-ar"
run "$home/first" quran-entry "$pictures/quran-entry-en-dark"
# The reader's tools as a user reaches them: the ayah menu, search, index, settings, surah information.
run "$home/mushaf" reader-tools "$pictures/reader-tools-ar"
run "$home/first" reader-tools "$pictures/reader-tools-en-dark"
echo "ui flow: all flows passed; pictures in $pictures"
