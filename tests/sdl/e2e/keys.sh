#!/usr/bin/env bash
# Keys typed on the X server reach the program as the DOS codes ReadKey gives.
probe=$(realpath "$1")
close_window=$(realpath "$3")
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

# A held key repeats as a PC's does, half a second after the press and then
# 10.9 times a second, whatever the X server's own repeat: held for 1.1 s,
# the press and 7 repeats (at 0.5 s, 0.59 s ... 1.05 s).
before=$(wc -l <"$work/out")
xdotool keydown Right sleep 1.1 keyup Right key 2
wait_for_line "$work/out" '^50$'
rights=$(tail -n +$((before + 1)) "$work/out" | grep -c '^77$')
echo "Right held 1.1 s: $rights keystrokes"
[ "$rights" -ge 7 ] && [ "$rights" -le 9 ] || exit 1

# SIGTERM ends the program at once with exit code 0, and so do SIGINT and
# closing the window.
expect_exit_0() {  # what-ended-it
  local status=0
  timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "still running after $1"; exit 1; }
  wait "$probe_pid" || status=$?
  probe_pid=
  [ "$status" -eq 0 ] || { echo "exit code $status after $1"; cat "$work/err"; exit 1; }
}
kill -TERM "$probe_pid"
expect_exit_0 SIGTERM

for ending in SIGINT close; do
  "$probe" keys >"$work/out" 2>"$work/err" &
  probe_pid=$!
  wait_for_line "$work/out" ready
  if [ $ending = SIGINT ]; then
    kill -INT "$probe_pid"
  else
    "$close_window" "$(timeout 20 xdotool search --sync --name '^QUENTARO$' | head -n1)"
  fi
  expect_exit_0 $ending
done
echo "keys ok"
