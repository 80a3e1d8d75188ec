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
#   <name>:   a flow in a file of its own, tests/ui_flow/flows/<name>.cpp, after the welcome, and
#             its "<name>-restart" when the file has one.
#             mpris51 gets a session bus of its own, as a sound applet reads it;
#   lan106:   two programs side by side, a teacher's and a student's (tests/ui_flow/flows/lan106.cpp),
#             each after the welcome in a home folder of its own, inside a network
#             namespace of loopback alone (unshare -rn, loopback up, the multicast route
#             on it), so that nothing they announce or send leaves this machine. Where
#             the system refuses such namespaces the chain is skipped, saying why.
#   live107:  the same for a live lesson (tests/ui_flow/flows/live107.cpp): the teacher's and the
#             student's programs in a namespace of their own, sharing one sound server
#             (a null output and a steady tone as the microphone).
#   teacher95: read to a teacher with two programs side by side, a student's and a
#             teacher's (tests/ui_flow/flows/teacher95.cpp), each signed in on an account of its
#             own, against the loopback gateway that the teacher's program holds.
#   welcomed: the welcome alone, its home folder kept in $ZORVA_FLOW_WELCOMED_HOME.
# With ZORVA_FLOW_WELCOMED_HOME naming a folder that chain made, the chains that start
# after the welcome (all but first) start from a copy of it: the same welcome, a whole
# start and quit of the sanitized program, is then gone through once, not once a chain.
# Pictures of every step go to the folder given, one subfolder a flow. The chains
# whose scripted user records (tasmee67, memo58) get a sound server of their own:
# a private PulseAudio with a null output and a steady 440 Hz tone as the default
# input device, ended with the chain.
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
sound_pid=""
sound_folder=""
stop_sound() {
  if [ -n "$sound_pid" ]; then
    kill "$sound_pid" 2>/dev/null || true
    wait "$sound_pid" 2>/dev/null || true
    sound_pid=""
  fi
  [ -n "$sound_folder" ] && rm -rf "$sound_folder"
  sound_folder=""
}
trap 'stop_sound; rm -rf "$home"' EXIT
welcomed="${ZORVA_FLOW_WELCOMED_HOME:-}"
# Chains that record from the microphone.
recording_chains=" tasmee67 memo58 "
sound=()

# A PulseAudio for one chain; the chain's programs find it through PULSE_SERVER.
# No space in the socket's path: the module's arguments are split at spaces.
start_sound() {
  sound_folder="$(mktemp -d /tmp/zorva-flow-pulse-XXXXXX)"
  local folder="$sound_folder"
  local socket="$folder/native"
  # No shared memory: PulseAudio 16 can abort on its shared-memory import count when a client leaves.
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    -L "module-null-sink sink_name=zorva_out" \
    -L "module-sine-source source_name=zorva_mic rate=44100 frequency=440" >"$folder/pulseaudio.log" 2>&1 &
  sound_pid=$!
  local tries=0
  until pactl -s "unix:$socket" info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$sound_pid" 2>/dev/null; then
      echo "ui flow: the sound server did not start; its log:" >&2
      cat "$folder/pulseaudio.log" >&2
      return 1
    fi
    sleep 0.1
  done
  pactl -s "unix:$socket" set-default-source zorva_mic
  sound=(PULSE_SERVER="unix:$socket")
}

# Each flow's whole output goes to <pictures>/<flow>.log. What is printed is one line
# a flow, and for a flow that fails its failed checks and the end of its log, so
# that the few lines a test report keeps say what went wrong.
run() {
  local folder="$1" flow="$2" shots="$pictures/$3"; shift 3
  local log="$shots.log" code=0 bus=()
  rm -rf "$shots"
  # A temporary folder of its own too, so that chains side by side share nothing on disk.
  mkdir -p "$folder/tmp"
  # A screen reader's flow gets a session bus of its own, where the accessibility
  # bus starts on demand and the application always offers its tree.
  [ "$flow" = read-page-aloud ] && bus=(dbus-run-session -- env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
  # The media session's flow: the sound applet's bus, where the program publishes MPRIS.
  [ "$flow" = mpris51 ] && bus=(dbus-run-session -- env)
  # Signing in keeps the account in a sealed file, whose key is in the desktop's
  # secret service: a bus of its own with an unlocked keyring.
  # So do the tadabbur cards kept for reading offline.
  # So do the race in good deeds and the weekly contest, played with an account.
  # So do the student's and the teacher's programs of read to a teacher, each its own.
  { [ "$flow" = accounts85 ] || [ "$flow" = tadabbur90 ] || [ "$flow" = tadabburreader ] || [ "$flow" = khair93 ] || [ "$flow" = contests91 ] || [ "$flow" = rooms92 ] ||
    [ "$flow" = teacher95-teacher ] || [ "$flow" = teacher95-student ]; } &&
    bus=(dbus-run-session -- env HOME="$folder" XDG_DATA_HOME="$folder/data" "$here/with-keyring.sh" env)
  env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY "${bus[@]}" "${sound[@]}" \
    HOME="$folder" TMPDIR="$folder/tmp" XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache" \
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

# A chain's home folder after the welcome: a copy of the one the chain "welcomed" made,
# or the welcome itself when there is none.
welcome_into() {
  local chain="$1" shots="$2"
  if [ -n "$welcomed" ] && [ -d "$welcomed" ]; then
    cp -a "$welcomed" "$home/$chain"
    echo "ui flow: $chain starts after the welcome of $welcomed"
    return 0
  fi
  run "$home/$chain" welcome "$shots"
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
      welcome_into profiles profiles-setup
      run "$home/profiles" profiles profiles-ar
      # A khatmah made from the Quran screen, read in the mushaf, and its progress.
      run "$home/profiles" khatmah khatmah-ar
      ;;
    mushaf)
      welcome_into mushaf mushaf-setup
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
      welcome_into reach reach-setup
      run "$home/reach" home-reach home-reach-ar
      run "$home/reach" read-page-aloud read-page-aloud "$here/../tests/accessibility/read_mushaf_page.py"
      ;;
    lan106|live107)
      if [ -n "${ZORVA_FLOW_IN_NAMESPACE:-}" ]; then
        # Inside the namespace: both programs at once, each on a display of its own.
        # Neither may find the other's single-instance socket: each keeps it in its
        # own temporary folder.
        unset XDG_RUNTIME_DIR
        pair="$ZORVA_FLOW_PAIR_HOMES"
        [ "$chain" = live107 ] && start_sound
        run "$pair/$chain-teacher" "$chain-teacher" "$chain-teacher" & teacher=$!
        run "$pair/$chain-student" "$chain-student" "$chain-student" & student=$!
        code=0
        wait "$teacher" || code=$?
        wait "$student" || code=$?
        stop_sound
        sound=()
        [ "$code" -eq 0 ] || exit "$code"
        continue
      fi
      netns=(unshare -rn sh -c 'ip link set lo up && ip route add 239.0.0.0/8 dev lo src 127.0.0.1 && exec "$@"' sh)
      if ! problem="$("${netns[@]}" true 2>&1)"; then
        echo "ui flow: $chain skipped: no network namespace of its own can be made here ($problem);" \
          "the two programs would otherwise announce and publish on a real network"
        continue
      fi
      welcome_into "$chain-teacher" "$chain-teacher-setup"
      welcome_into "$chain-student" "$chain-student-setup"
      mkdir -p "$home/$chain-peer"
      ZORVA_FLOW_IN_NAMESPACE=1 ZORVA_FLOW_PAIR_HOMES="$home" ZORVA_FLOW_PEER_DIR="$home/$chain-peer" \
        "${netns[@]}" "$here/ui-flow.sh" "$program" "$pictures" "$chain"
      ;;
    teacher95)
      # Read to a teacher: a student's and a teacher's program side by side, each after
      # the welcome in a home folder (and with a keyring) of its own, one sound server
      # with a null output for both voice engines. The teacher's program holds the
      # loopback gateway; both talk on 127.0.0.x alone. Neither may find the other's
      # single-instance socket: each keeps it in its own temporary folder.
      welcome_into teacher95-teacher teacher95-teacher-setup
      welcome_into teacher95-student teacher95-student-setup
      rm -rf "$home/teacher95-peer"
      mkdir -p "$home/teacher95-peer"
      start_sound
      code=0
      (
        unset XDG_RUNTIME_DIR
        export ZORVA_FLOW_PEER_DIR="$home/teacher95-peer"
        run "$home/teacher95-teacher" teacher95-teacher teacher95-teacher & teacher=$!
        run "$home/teacher95-student" teacher95-student teacher95-student & student=$!
        pair=0
        wait "$teacher" || pair=$?
        wait "$student" || pair=$?
        exit "$pair"
      ) || code=$?
      stop_sound
      sound=()
      [ "$code" -eq 0 ] || exit "$code"
      ;;
    welcomed)
      if [ -z "$welcomed" ]; then
        echo "ui flow: the chain 'welcomed' keeps its home folder in ZORVA_FLOW_WELCOMED_HOME, which is not set" >&2
        exit 2
      fi
      run "$home/welcomed" welcome welcome
      # Whole or not at all: a chain copies the folder only once it is there.
      rm -rf "$welcomed" "$welcomed.part"
      cp -a "$home/welcomed" "$welcomed.part"
      mv "$welcomed.part" "$welcomed"
      ;;
    *)
      # A flow in a file of its own (tests/ui_flow/flows/<chain>.cpp): the welcome, then the flow.
      if [ -f "$here/../tests/ui_flow/flows/$chain.cpp" ]; then
        [[ "$recording_chains" == *" $chain "* ]] && start_sound
        welcome_into "$chain" "$chain-setup"
        run "$home/$chain" "$chain" "$chain"
        # A flow file may add "<chain>-restart": the program started again over the same home.
        if grep -q "ZORVA_UI_FLOW(\"$chain-restart\"" "$here/../tests/ui_flow/flows/$chain.cpp"; then
          run "$home/$chain" "$chain-restart" "$chain-restart"
        fi
        stop_sound
        sound=()
        continue
      fi
      echo "ui flow: unknown chain '$chain' (first, profiles, mushaf, reach, welcomed or a file in tests/ui_flow/flows)" >&2
      exit 2
      ;;
  esac
done
echo "ui flow: ${chains[*]} passed; pictures in $pictures"
