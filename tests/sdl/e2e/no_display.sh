#!/usr/bin/env bash
# With no display at all the text screen is the terminal: the lines go to
# standard output, the line is read from standard input, and the end of the
# input ends the program with the run-time error report.
set -euo pipefail
probe=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$probe" "$@"; }

[ "$(run keys 2>/dev/null)" = "no display" ] || { echo "graphics detected without a display"; exit 1; }

printf 'C:\\KVD\r\n' | run text >"$work/out" 2>"$work/err"
expected='CANNOT FIND BGI DRIVER.  PLEASE ENTER THE FULL PATH TO
THE DRIVER USING THE STANDARD DOS FORMAT.'
[ "$(cat "$work/out")" = "$expected" ] || { echo "wrote:"; cat "$work/out"; exit 1; }
grep -qF 'line: [C:\KVD]' "$work/err" || { echo "read:"; cat "$work/err"; exit 1; }

status=0
run text </dev/null >"$work/out" 2>/dev/null || status=$?
[ "$status" -eq 100 ] || { echo "exit code $status at the end of the input"; exit 1; }
tail -n1 "$work/out" | grep -qx 'Runtime error 100 at 0000:0000\.' ||
  { echo "wrote:"; cat "$work/out"; exit 1; }
# SIGINT while the program waits for its line ends it with exit code 0.
mkfifo "$work/input"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  "$probe" text <"$work/input" >/dev/null 2>"$work/err" &
pid=$!
exec 3>"$work/input"  # the input stays open and empty
for _ in $(seq 100); do grep -q ready "$work/err" && break; sleep 0.1; done
kill -INT "$pid"
timeout 20 tail --pid="$pid" -f /dev/null || { echo "still running after SIGINT"; kill "$pid"; exit 1; }
status=0
wait "$pid" || status=$?
exec 3>&-
[ "$status" -eq 0 ] || { echo "exit code $status after SIGINT"; exit 1; }
echo "no display ok"
