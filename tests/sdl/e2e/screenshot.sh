#!/usr/bin/env bash
# Print Screen writes the picture as quentaro-NNNN.png, and it is what the
# window shows: the 640 x 480 picture doubled on a 1600 x 1200 desktop.
probe=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1600x1200

cd "$work"
"$probe" keys >"$work/out" 2>"$work/err" &
probe_pid=$!
wait_for_line "$work/out" ready
focus_window

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 1280x960 ] || { echo "window is $geometry, not 1280x960"; exit 1; }

touch quentaro-0000.png  # taken: the next free number is used
xdotool key Print 1
wait_for_line "$work/out" '^49$'
[ "$(grep -c . "$work/out")" -eq 2 ] || { echo "Print Screen reached the program"; exit 1; }
for _ in $(seq 50); do [ -s quentaro-0001.png ] && break; sleep 0.1; done
[ -s quentaro-0001.png ] || { echo "no quentaro-0001.png"; ls -l; exit 1; }

expect_window_shows quentaro-0001.png
size=$(/usr/bin/identify -format '%wx%h' quentaro-0001.png)
[ "$size" = 640x480 ] || { echo "the PNG is $size"; exit 1; }
echo "screenshot ok"
