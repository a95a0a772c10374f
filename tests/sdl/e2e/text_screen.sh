#!/usr/bin/env bash
# The line read on the window's text screen echoes, edits with Backspace and
# ends with Enter.
probe=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb

"$probe" text >"$work/out" 2>"$work/err" &
probe_pid=$!
wait_for_line "$work/err" ready
focus_window
xdotool type --delay 30 'c:\kvdx'
xdotool key --delay 30 Left BackSpace shift+slash Return
wait_for_line "$work/err" 'line:'
grep -qF 'line: [c:\kvd?]' "$work/err" || { echo "read:"; cat "$work/err"; exit 1; }
status=0
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "exit code $status"; exit 1; }
echo "text screen ok"
