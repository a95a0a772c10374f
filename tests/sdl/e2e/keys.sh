#!/usr/bin/env bash
# Keys typed on the X server reach the program as the DOS codes ReadKey gives.
probe=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb

"$probe" keys >"$work/out" 2>"$work/err" &
probe_pid=$!
wait_for_line "$work/out" ready
focus_window

# Right arrow, Ctrl+Left, Shift+a, a, Esc, Enter, F1, Shift+F1, Backspace,
# keypad 4 without Num Lock, then 1 to mark the end.
xdotool key --delay 30 Right ctrl+Left shift+a a Escape Return F1 shift+F1 BackSpace KP_Left 1
wait_for_line "$work/out" '^49$'
expected="ready
0
77
0
115
65
97
27
13
0
59
0
84
8
0
75
49"
if [ "$(cat "$work/out")" != "$expected" ]; then
  echo "codes read:"; cat "$work/out"
  echo "expected:"; echo "$expected"
  exit 1
fi

# SIGTERM ends the program at once with exit code 0.
kill -TERM "$probe_pid"
status=0
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "exit code $status after SIGTERM"; cat "$work/err"; exit 1; }
echo "keys ok"
