#!/usr/bin/env bash
# A game controller plugged in while the program runs plays as the keys: A is
# Space, the D-pad and the left stick are the arrows, a shoulder button held
# is Ctrl, Start is Esc, and a button held repeats as a key does; a shoulder
# button let go during a pause is not held after it.
probe=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb

"$probe" pad >"$work/out" 2>"$work/err" &
probe_pid=$!
wait_for_line "$work/out" ready
expected="32
0 77 0 115
0 75 27"
wait_for_line "$work/out" '^0 77 0 77' 30
got=$(sed -n '2,4p' "$work/out" | sed 's/ *$//')
if [ "$got" != "$expected" ]; then
  echo "codes read:"; cat "$work/out"
  echo "expected:"; echo "$expected"
  exit 1
fi
# Held for about 1.07 s: the press and 7 repeats (at 0.5 s, 0.59 s ... 1.05 s).
rights=$(sed -n 5p "$work/out" | grep -o '77' | wc -l)
echo "D-pad right held 1 s: $rights keystrokes"
[ "$rights" -ge 7 ] && [ "$rights" -le 9 ] || exit 1
for _ in $(seq 100); do
  [ "$(wc -l <"$work/out")" -ge 6 ] && break
  sleep 0.1
done
after=$(sed -n 6p "$work/out" | sed 's/ *$//')
[ "$after" = "0 77" ] || { echo "D-pad right after the pause: '$after', not 0 77"; exit 1; }
echo "gamepad ok"
