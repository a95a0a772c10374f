#!/usr/bin/env bash
# A display that is not there yet at the first try (an X server that comes up
# a moment late, or a connection refused once on a loaded machine) is tried
# again: the game opens its window on it instead of taking the terminal.
game=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"

# A display number that is free: the one a first server is given.
start_xvfb 640x480
number=${DISPLAY#:}
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=

cd "$work"
SDL_AUDIODRIVER=dummy "$game" --dir . </dev/null >"$work/out" 2>"$work/err" &
probe_pid=$!
sleep 0.3  # the game's first try finds no server
Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb2.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$number" ] && break; sleep 0.05; done
window=$(timeout 20 xdotool search --sync --name '^QUENTARO$' | head -n1) ||
  { echo "no window:"; cat "$work/out" "$work/err"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key 5
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
status=0
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "exit code $status"; cat "$work/out" "$work/err"; exit 1; }
echo "display retry ok"
