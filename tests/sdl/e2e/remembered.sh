#!/usr/bin/env bash
# Full screen and mute are as the last run left them, kept in the state
# file ($XDG_STATE_HOME/quentaro/state), not in the player's settings file;
# the command line still decides for its own run.
game=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1366x768
start_openbox
cd "$work"
state="$XDG_STATE_HOME/quentaro/state"
mkdir -p config/quentaro
printf 'volume = 70 # my own comment\n' >config/quentaro/quentaro.conf
start() {
  SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$game" --dir . "$@" >out 2>err &
  probe_pid=$!
  focus_window
  sleep 1.5
}
stop() {
  kill "$probe_pid"
  wait "$probe_pid" 2>/dev/null || true
  probe_pid=
}
geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }

start
[ "$(geometry)" != 1366x768 ] || { echo "the first run starts in full screen"; exit 1; }
xdotool key F12
xdotool key F11
sleep 1
[ "$(geometry)" = 1366x768 ] || { echo "F11 gave $(geometry)"; exit 1; }
stop
grep -qx 'fullscreen = yes' "$state" && grep -qx 'mute = yes' "$state" &&
  grep -qx 'volume = 70' "$state" || { echo "the state file holds:"; cat "$state"; exit 1; }
[ "$(cat config/quentaro/quentaro.conf)" = 'volume = 70 # my own comment' ] ||
  { echo "the settings file changed"; exit 1; }

start
[ "$(geometry)" = 1366x768 ] || { echo "the next run is not in full screen: $(geometry)"; exit 1; }
stop
start --window
[ "$(geometry)" != 1366x768 ] || { echo "--window started in full screen"; exit 1; }
stop
echo "remembered ok"
