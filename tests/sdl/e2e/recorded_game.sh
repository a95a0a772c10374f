#!/usr/bin/env bash
# Recorded games on the real program. A run recorded in the window (the
# high scores, then "5") checks out the same on the headless host. A
# committed recording plays back in the window, ignores the player's keys,
# ends on the very picture the test host ends on (Print Screen still works)
# and exits with code 0, leaving the player's high-score file alone. Esc held
# for a second stops a long one; its controls send it about and it still ends
# as recorded.
game=$(realpath "$1")
final_screen=$(realpath "$2")
recording=$(realpath "$3")
long_recording=$(realpath "$4")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1600x1200

cd "$work"
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . --record run.qrec >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
sleep 1  # the title screen draws itself
xdotool key 3
sleep 1.5
xdotool key space
sleep 1
xdotool key 5
status=0
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "recording: exit code $status"; cat "$work/err"; exit 1; }
"$game" --verify run.qrec || { echo "the run recorded in the window does not check out"; exit 1; }

# A recording whose folder went during the run is not written: the program
# says so and never ends as a success.
mkdir gone
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . --record gone/run.qrec \
  >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
sleep 1
rmdir gone
xdotool key 5
status=0
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 1 ] && grep -q 'the run was not recorded' "$work/err" ||
  { echo "a lost recording ended with exit code $status:"; cat "$work/err"; exit 1; }

"$final_screen" "$recording" expected.png
printf 'SOMEONE 9 999999\r\n' >QNTRHIGH.TXT
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . --playback "$recording" \
  >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
xdotool key 4 Escape  # the player's keys do not reach the game
wait_for_line "$work/out" "The recorded game is over" 30
xdotool key Print
wait_for_file quentaro-0000.png || { echo "no quentaro-0000.png"; exit 1; }
/usr/bin/convert quentaro-0000.png window.png
differing=$(/usr/bin/compare -metric AE window.png expected.png null: 2>&1 || true)
[ "$differing" = 0 ] || { echo "the playback ends $differing pixels away from the test host"; exit 1; }
status=0
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the playback did not end"; exit 1; }
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "playback: exit code $status"; cat "$work/err"; exit 1; }
[ "$(cat QNTRHIGH.TXT)" = "$(printf 'SOMEONE 9 999999\r\n')" ] || { echo "the table changed"; exit 1; }
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . --playback "$long_recording" \
  >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
sleep 2
xdotool key Escape  # a tap is not enough
sleep 1.5
if grep -q "Playback stopped" "$work/out" || ! kill -0 "$probe_pid"; then
  echo "a tap of Esc stopped the playback"
  exit 1
fi
xdotool keydown Escape
sleep 1.5
xdotool keyup Escape
wait_for_line "$work/out" "Playback stopped" 10
status=0
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the stopped playback did not end"; exit 1; }
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "stopped playback: exit code $status"; exit 1; }
# The playback's controls: forward to the middle, back to the start, to the
# last tenth and as fast as it goes; the run still ends exactly as recorded.
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . --playback "$long_recording" \
  >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
sleep 1
xdotool key 5
sleep 1
xdotool key Home
sleep 1
xdotool key space
sleep 0.5
xdotool key space 9 Right Right Right Right
wait_for_line "$work/out" "The recorded game is over" 30
status=0
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the controlled playback did not end"; exit 1; }
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "controlled playback: exit code $status"; cat "$work/out"; exit 1; }
echo "recorded game ok"
