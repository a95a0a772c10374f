#!/usr/bin/env bash
# Print Screen writes the picture as quentaro-NNNN.png, and it is what the
# window shows: the 640 x 480 picture doubled on a desktop whose usable
# height holds exactly twice 480. A note over the bottom of the picture says
# where it went, and goes after a few seconds; the picture under it stays.
probe=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1400x1008

cd "$work"
"$probe" keys >"$work/out" 2>"$work/err" &
probe_pid=$!
wait_for_line "$work/out" ready
focus_window

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 1280x960 ] || { echo "window is $geometry, not 1280x960"; exit 1; }

timeout 20 xwd -silent -id "$window" >before.xwd
touch quentaro-0000.png  # taken: the next free number is used
xdotool key Print 1
wait_for_line "$work/out" '^49$'
[ "$(grep -c . "$work/out")" -eq 2 ] || { echo "Print Screen reached the program"; exit 1; }
wait_for_file quentaro-0001.png || { echo "no quentaro-0001.png"; ls -l; exit 1; }

expect_window_shows quentaro-0001.png before.xwd
/usr/bin/convert before.xwd before.png

# The note: within the bottom sixth of the picture, and gone again later.
timeout 20 xwd -silent -id "$window" >note.xwd
/usr/bin/convert note.xwd note.png
box=$(/usr/bin/convert before.png note.png -compose difference -composite -colorspace gray \
  -threshold 0 -format '%@' info:)
echo "note at $box"
top=${box##*+}
[ "$top" -ge 800 ] || { echo "no note over the bottom of the picture: $box"; exit 1; }
/usr/bin/convert note.png -crop "$box" +repage -format '%k' info: | grep -qv '^1$' ||
  { echo "the note is blank"; exit 1; }
sleep 4.5
timeout 20 xwd -silent -id "$window" >after.xwd
/usr/bin/convert after.xwd after.png
differing=$(/usr/bin/compare -metric AE before.png after.png null: 2>&1 || true)
[ "$differing" = 0 ] || { echo "the note left $differing pixels behind"; exit 1; }
size=$(/usr/bin/identify -format '%wx%h' quentaro-0001.png)
[ "$size" = 640x480 ] || { echo "the PNG is $size"; exit 1; }
echo "screenshot ok"
