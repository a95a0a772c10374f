#!/usr/bin/env bash
# Closing the window while a recorded game plays quits at once: nothing of
# the player's is at stake, so there is no game to end first.
game=$(realpath "$1")
close_window=$(realpath "$2")
recording=$(realpath "$3")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1366x768
cd "$work"
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . --playback "$recording" \
  >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
sleep 2
"$close_window" "$window"
timeout 3 tail --pid="$probe_pid" -f /dev/null || { echo "one close did not end the playback"; exit 1; }
status=0
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "exit code $status"; cat "$work/err"; exit 1; }
echo "playback close ok"
