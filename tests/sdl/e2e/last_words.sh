#!/usr/bin/env bash
# A run-time error does not end with the window gone: the report stays in
# it on the 40-column text screen, as DOS kept it on the screen, until a key
# (or a close, or half a minute). Standard output and the exit code are the
# program's as before.
game=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1366x768
cd "$work"
printf 'ANN     x 1200\r\n' >QNTRHIGH.TXT  # letters for a level

SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
sleep 1.5
xdotool key 3  # View High Scores: the table is read
sleep 1.5
kill -0 "$probe_pid" || { echo "the window went at once"; cat "$work/out"; exit 1; }
grep -qx 'Runtime error 106 at 0000:0000.' "$work/out" ||
  { echo "no report on standard output:"; cat "$work/out"; exit 1; }
timeout 20 xwd -silent -id "$window" >kept.xwd
/usr/bin/convert kept.xwd kept.png
[ -z "${SCREENSHOT_DIR:-}" ] || cp kept.png "$SCREENSHOT_DIR/last_words.png"
# Grey letters of the text screen in its top rows, below them nothing.
below=$(/usr/bin/convert kept.png -crop 100%x80%+0+144 +repage -format '%[fx:maxima.r]' info:)
grey=$(/usr/bin/convert kept.png -crop 100%x10%+0+0 +repage -fill black +opaque '#AAAAAA' \
  -format '%[fx:maxima.r > 0 ? 1 : 0]' info:)
[ "$below" = 0 ] && [ "$grey" = 1 ] ||
  { echo "the window shows no text screen (grey letters: $grey, below them: $below)"; exit 1; }
xdotool key space
status=0
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 106 ] || { echo "exit code $status"; exit 1; }
echo "last words ok"
