#!/usr/bin/env bash
# Makes stand-ins for the packaged alert sounds into <build>/assets/sounds: the real
# adhan recordings and announcement voices are in no package. Tones and adhan
# stand-ins are rendered with sox, spoken announcements with espeak-ng (English, and
# Arabic in the "ar" folders), all encoded to MP3 with lame, one file per packaged
# sound id. Files already made are kept.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVA_BUILD_DIR:-$root/build}"
out="$build/assets/sounds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/call" "$out/adhan" "$out/alarm" "$out/extra" "$out/announce" "$out/pre" "$out/announce/ar" "$out/pre/ar"

encode() { # wav, target
  lame --quiet -b 64 "$1" "$2.tmp" && mv "$2.tmp" "$2"
}
tone() { # target, then sox synth arguments
  local target="$1"; shift
  [ -s "$target" ] && return 0
  sox -n -r 22050 -c 1 "$work/t.wav" "$@" fade 0.02 -0 0.1 gain -3
  encode "$work/t.wav" "$target"
}
speak() { # target, text, [voice]
  [ -s "$1" ] && return 0
  espeak-ng -v "${3:-en}" -w "$work/s.wav" "$2"
  encode "$work/s.wav" "$1"
}

# Adhan voices: a slow rising and falling phrase, pitched apart per voice.
voices=(mulla fida hadhrawi qassas bukhari surayhi shukri alafasy makkah abdulbasit husary rajhi)
base=220
# The program names these after their muezzins: "stand-ins.txt" lists every file made
# here, so that it can say a voice is a stand-in. A real recording put in a stand-in's
# place is taken off the list by hand.
for voice in "${voices[@]}"; do
  if [ ! -s "$out/adhan/$voice.mp3" ]; then
    tone "$out/adhan/$voice.mp3" synth 1.5 sine "$base" synth 1.5 sine "$((base * 5 / 4))" : \
      synth 2 sine "$((base * 3 / 2))" : synth 2 sine "$base"
    echo "adhan/$voice.mp3" >> "$out/stand-ins.txt"
  fi
  base=$((base + 12))
done
# Trees set up before the list existed: every voice there was made here.
if [ ! -e "$out/stand-ins.txt" ]; then
  for voice in "${voices[@]}"; do echo "adhan/$voice.mp3"; done > "$out/stand-ins.txt"
fi
sort -u -o "$out/stand-ins.txt" "$out/stand-ins.txt"
tone "$out/extra/tathweeb.mp3" synth 1.5 sine 262 : synth 1.5 sine 330 : synth 2 sine 294
tone "$out/extra/haya.mp3" synth 0.6 sine 392 : synth 0.9 sine 523
tone "$out/extra/dhikr.mp3" synth 0.8 sine 349 : synth 0.8 sine 440
tone "$out/extra/last_third.mp3" synth 1 sine 196 : synth 1.5 sine 247
tone "$out/alarm/chime.mp3" synth 0.8 pluck 880
tone "$out/alarm/alarm_1.mp3" synth 0.3 square 660 : synth 0.3 square 880 : synth 0.3 square 660
tone "$out/alarm/alarm_2.mp3" synth 1 sine 523 tremolo 8
tone "$out/alarm/alarm_3.mp3" synth 0.4 triangle 740 : synth 0.4 triangle 988
tone "$out/alarm/alarm_4.mp3" synth 1.2 pluck 587 : synth 1.2 pluck 440

# Read-to-a-teacher call sounds, kept as WAV as the app packages them: the
# incoming ring (also the desk's chime) and the ring-back.
[ -s "$out/call/request.wav" ] || sox -n -r 22050 -c 1 "$out/call/request.wav" synth 0.4 sine 880 : synth 0.4 sine 660 \
  fade 0.02 -0 0.05 gain -3
[ -s "$out/call/ringback.wav" ] || sox -n -r 22050 -c 1 "$out/call/ringback.wav" synth 1 sine 425 : synth 2 sine 0 gain -6

for key in fajr dhuhr jumua asr maghrib isha; do
  name="$key"; [ "$key" = jumua ] && name="Jumuah"
  speak "$out/announce/now_$key.mp3" "It is now time for the $name prayer."
  speak "$out/pre/soon_$key.mp3" "The $name prayer is coming soon."
done
# The same in Arabic, which the Arabic interface plays (announce/ar, pre/ar).
declare -A arabic=([fajr]="الفجر" [dhuhr]="الظهر" [jumua]="الجمعة" [asr]="العصر" [maghrib]="المغرب" [isha]="العشاء")
for key in "${!arabic[@]}"; do
  speak "$out/announce/ar/now_$key.mp3" "حان الآن وقت صلاة ${arabic[$key]}" ar
  speak "$out/pre/ar/soon_$key.mp3" "اقترب وقت صلاة ${arabic[$key]}" ar
done
echo "alert sounds: stand-ins ready in $out"
