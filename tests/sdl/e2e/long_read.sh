#!/usr/bin/env bash
# A high-score file of a terabyte (sparse, all NUL bytes) takes hours to
# read; SIGTERM, SIGINT or closing the window in the middle of that read ends
# the game at once, with exit code 0.
game=$(realpath "$1")
close_window=$(realpath "$2")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1600x1200

cd "$work"
truncate -s 1T QNTRHIGH.TXT
for ending in SIGTERM SIGINT close; do
  SDL_AUDIODRIVER=dummy "$game" --dir . >"$work/out" 2>"$work/err" &
  probe_pid=$!
  focus_window
  sleep 1  # the title screen draws itself
  xdotool key 3  # the high scores: the reading begins
  sleep 1
  kill -0 "$probe_pid" 2>/dev/null || { echo "$ending: the game ended by itself"; exit 1; }
  case $ending in
    SIGTERM) kill -TERM "$probe_pid" ;;
    SIGINT) kill -INT "$probe_pid" ;;
    close) "$close_window" "$window" ;;
  esac
  status=0
  timeout 3 tail --pid="$probe_pid" -f /dev/null || { echo "$ending: still reading"; exit 1; }
  wait "$probe_pid" || status=$?
  probe_pid=
  [ "$status" -eq 0 ] || { echo "$ending: exit code $status"; cat "$work/out" "$work/err"; exit 1; }
done
echo "long read ok"
