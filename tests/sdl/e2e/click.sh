#!/usr/bin/env bash
# The menu's key click, PlayTone(5, 5, 4, 0), comes out of the sound device as
# 4 ms of 1315 Hz. SDL's disk driver stands in for the sound card; its pacing
# is only roughly real time, so length and pitch are read from the samples.
# The same click after 1.5 s of silence, when the device has rested and is
# opened again for it (the disk driver then starts its file again), keeps its
# length and sounds within the speaker's latency (20 ms) of the new stream's
# start, which the click itself opened.
probe=$(realpath "$1")
measure=$(realpath "$2")
source "$(dirname "$0")/xvfb.sh"
start_xvfb

for mode in click rested; do
  rm -f "$work/speaker.raw"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" "$probe" $mode >"$work/out" 2>"$work/err"
  [ -s "$work/speaker.raw" ] || { echo "no samples written"; cat "$work/err"; exit 1; }
  read -r length frequency edges first < <("$measure" "$work/speaker.raw")
  echo "$mode: $length ms at $frequency Hz, $edges edges, from $first ms into the stream"
  awk -v l="$length" -v f="$frequency" 'BEGIN { exit !(l > 3.97 && l < 4.03 && f > 1310 && f < 1320) }' ||
    { echo "expected 4 ms at 1315 Hz"; exit 1; }
  if [ $mode = rested ]; then
    seconds=$(($(stat -c %s "$work/speaker.raw") / 96000))
    [ "$seconds" -lt 1 ] || { echo "the device played through the silence"; exit 1; }
    awk -v f="$first" 'BEGIN { exit !(f < 21) }' || { echo "the click came late in the new stream"; exit 1; }
  fi
done
echo "click ok"
