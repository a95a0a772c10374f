#!/usr/bin/env bash
# Under a window manager that keeps Print Screen for itself (openbox as
# Debian ships it), Shift+F12 still saves the picture, and the note saying
# where is whole however long the folder's name: it takes as many lines as
# it needs. screenshot_key in the settings file makes it another key.
game=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
[ -f /etc/xdg/openbox/rc.xml ] || { echo "no openbox"; exit 77; }
start_xvfb 1366x768
XDG_CONFIG_HOME="$work/wm" openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml \
  >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

folder="$work/home/a folder with a long name/and another one below it/pictures"
mkdir -p "$folder" "$work/config/quentaro"
cd "$folder"
start() {
  SDL_AUDIODRIVER=dummy HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$game" --dir . \
    >"$work/out" 2>"$work/err" &
  probe_pid=$!
  focus_window
  sleep 1.5 # the title screen draws itself
}
saved() {  # NAME: waits for the picture NAME
  wait_for_file "$1" && return 0
  echo "no $1"; ls -l; cat "$work/err"; exit 1
}

start
xdotool key Print
sleep 1
[ ! -e quentaro-0000.png ] || { echo "the window manager let Print Screen through"; exit 1; }
xdotool key shift+F12
saved quentaro-0000.png
sleep 0.3
timeout 20 xwd -silent -id "$window" >"$work/note.xwd"
/usr/bin/convert "$work/note.xwd" "$work/note.png"
[ -z "${SCREENSHOT_DIR:-}" ] || cp "$work/note.png" "$SCREENSHOT_DIR/screenshot_note.png"
# The note is whole: its yellow letters stand on two lines or more.
lines=$(/usr/bin/convert "$work/note.png" -fill black +opaque '#FFFF55' -fill white -opaque \
  '#FFFF55' -scale '1x!' -threshold 0 txt:- | awk 'NR > 1 {
    lit = ($0 ~ /#FFFFFF/); if (lit && !was) n++; was = lit } END { print n + 0 }')
echo "the note's letters stand on $lines lines"
[ "$lines" -ge 2 ] || { echo "the note is on one line: cut"; exit 1; }
kill "$probe_pid"
wait "$probe_pid" 2>/dev/null || true

# Another key chosen: Shift+F12 is F12 again, and the chosen key saves.
printf 'screenshot_key = Ctrl+F11\n' >"$work/config/quentaro/quentaro.conf"
start
xdotool key shift+F12
sleep 1
[ ! -e quentaro-0001.png ] || { echo "Shift+F12 saved a picture"; exit 1; }
xdotool key ctrl+F11
saved quentaro-0001.png
[ ! -s "$work/err" ] || { cat "$work/err"; exit 1; }
echo "screenshot key ok"
