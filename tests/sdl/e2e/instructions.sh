#!/usr/bin/env bash
# The instructions screen as a player sees it: the longest line, "...
# between the Deflector and", ends inside the screen with its last letters
# whole, not cut off at the right edge.
game=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1600x1200

cd "$work"
SDL_AUDIODRIVER=dummy "$game" --dir . >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
sleep 1  # the title screen draws itself
xdotool key 1
sleep 1
xdotool key Print
wait_for_file quentaro-0000.png || { echo "no quentaro-0000.png"; exit 1; }

# That line's own band of rows, from its capitals' tops to its descenders.
box=$(/usr/bin/convert quentaro-0000.png -crop 640x22+0+342 +repage -trim -format '%w %h %X' info:)
read -r width height left <<<"$box"
right=$((${left#+} + width - 1))
echo "the line's ink runs from x = ${left#+} to $right"
[ "$right" -lt 639 ] || { echo "the line runs off the screen's right edge"; exit 1; }
[ "$right" -gt 600 ] || { echo "the line is missing"; exit 1; }
xdotool key space 5
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
probe_pid=
echo "instructions ok"
