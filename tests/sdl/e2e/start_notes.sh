#!/usr/bin/env bash
# What a player must know before playing is said over the picture as the
# window opens, not on standard error alone: the first warning about the
# settings file, and a folder the high scores cannot be saved in.
game=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1366x768
chmod 755 "$work"
mkdir -p "$work/home/.config/quentaro" "$work/scores"
printf '%s\n' 'volume = 60 % loud' 'volume = 70' >"$work/home/.config/quentaro/quentaro.conf"
chmod -R a+rwX "$work/home"
chmod 555 "$work/scores"
# As a player: root may write into any folder.
as_player=()
[ "$(id -u)" -ne 0 ] || as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# The yellow letters of a note in the bottom sixth of the window.
note_shown() {  # PICTURE
  local height
  height=$(/usr/bin/identify -format '%h' "$1")
  /usr/bin/convert "$1" -crop "x$((height / 6))+0+$((height * 5 / 6))" +repage -fill black \
    +opaque '#FFFF55' -format '%[fx:maxima.r > 0 ? 1 : 0]' info:
}

for run in warning folder; do
  cd "$work/scores"
  dir=.
  [ "$run" = folder ] || dir="$work/home"
  env HOME="$work/home" XDG_CONFIG_HOME= XDG_DATA_HOME= SDL_AUDIODRIVER=dummy "${as_player[@]}" \
    "$game" --dir "$dir" >"$work/out" 2>"$work/err" &
  probe_pid=$!
  focus_window
  sleep 1.5
  timeout 20 xwd -silent -id "$window" >"$work/$run.xwd"
  /usr/bin/convert "$work/$run.xwd" "$work/$run.png"
  [ -z "${SCREENSHOT_DIR:-}" ] || cp "$work/$run.png" "$SCREENSHOT_DIR/start_$run.png"
  [ "$(note_shown "$work/$run.png")" = 1 ] || { echo "$run: no note over the picture"; exit 1; }
  grep -q "quentaro.conf:1: bad value '60 % loud' for volume" "$work/err" ||
    { echo "$run: no warning on standard error"; cat "$work/err"; exit 1; }
  kill "$probe_pid"
  wait "$probe_pid" 2>/dev/null || true
  probe_pid=
done
echo "start notes ok"
