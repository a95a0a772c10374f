#!/usr/bin/env bash
# The game as a player starts it: its window opens on the title screen,
# Print Screen takes the picture the window shows, and "5" clicks (4 ms of
# 1315 Hz, on SDL's disk driver in place of a sound card) and ends the
# program with exit code 0. Scaled by whole factors, the 1600 x 1200 desktop
# shows the picture doubled.
game=$(realpath "$1")
measure=$(realpath "$2")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1600x1200

cd "$work"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" XDG_CONFIG_HOME="$work" \
  "$game" --dir . --scale integer >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
sleep 1  # the title screen draws itself

timeout 20 xwd -silent -id "$window" >title.xwd
xdotool key Print
wait_for_file quentaro-0000.png || { echo "no quentaro-0000.png"; exit 1; }
expect_window_shows quentaro-0000.png title.xwd
colours=$(/usr/bin/identify -format '%k' quentaro-0000.png)
[ "$colours" -gt 4 ] || { echo "the title screen has only $colours colours"; exit 1; }

xdotool key 5
status=0
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "exit code $status"; cat "$work/out" "$work/err"; exit 1; }

read -r length frequency edges _ < <("$measure" "$work/speaker.raw")
echo "click: $length ms at $frequency Hz, $edges edges"
awk -v l="$length" -v f="$frequency" 'BEGIN { exit !(l > 3.97 && l < 4.03 && f > 1310 && f < 1320) }' ||
  { echo "expected 4 ms at 1315 Hz"; exit 1; }
echo "game ok"
