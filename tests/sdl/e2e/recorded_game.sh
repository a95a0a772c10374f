#!/usr/bin/env bash
# Recorded games on the real program. A run recorded in the window (the
# high scores, then "5") checks out the same on the headless host. A
# committed recording plays back in the window, ignores the player's keys,
# ends on the very picture the test host ends on (Print Screen still works)
# and exits with code 0, leaving the player's high-score file alone. Esc held
# for a second stops a long one; its controls (keys, and a click on its
# progress line) send it about and it still ends as recorded.
game=$(realpath "$1")
final_screen=$(realpath "$2")
recording=$(realpath "$3")
long_recording=$(realpath "$4")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1600x1200

# Runs the game in the window with OPTIONS in the background, focused.
start_game() {  # OPTIONS...
  SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . "$@" >"$work/out" 2>"$work/err" &
  probe_pid=$!
  focus_window
}
# Waits up to 20 s for the game to end, its exit code in $status.
await_end() {  # WHAT
  status=0
  timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the $1 did not end"; exit 1; }
  wait "$probe_pid" || status=$?
  probe_pid=
}
# The longest row of the note's yellow in the lower quarter of the window's
# picture XWD, as "x y length": the filled part of the progress line's bar.
longest_yellow() {  # XWD
  local w h
  read -r w h < <(/usr/bin/convert "$1" -format '%w %h\n' info:)
  /usr/bin/convert "$1" -crop "${w}x$((h / 4))+0+$((h - h / 4))" -depth 8 rgb:- |
    od -An -v -tx1 -w3 | awk -v w="$w" -v top=$((h - h / 4)) '
      { x = (NR - 1) % w; if (x == 0) run = 0
        if ($0 == " ff ff 55") { if (++run > best) { best = run; bx = x - run + 1; by = int((NR - 1) / w) + top } } else run = 0 }
      END { print bx + 0, by + 0, best + 0 }'
}

cd "$work"
start_game --record run.qrec
sleep 1  # the title screen draws itself
xdotool key 3
sleep 1.5
xdotool key space
sleep 1
xdotool key 5
await_end "game"
[ "$status" -eq 0 ] || { echo "recording: exit code $status"; cat "$work/err"; exit 1; }
"$game" --verify run.qrec || { echo "the run recorded in the window does not check out"; exit 1; }

# A recording whose folder went during the run is not written: the program
# says so and never ends as a success.
mkdir gone
start_game --record gone/run.qrec
sleep 1
rmdir gone
xdotool key 5
await_end "game"
[ "$status" -eq 1 ] && grep -q 'the run was not recorded' "$work/err" ||
  { echo "a lost recording ended with exit code $status:"; cat "$work/err"; exit 1; }

"$final_screen" "$recording" expected.png
printf 'SOMEONE 9 999999\r\n' >QNTRHIGH.TXT
start_game --playback "$recording"
xdotool key 4 Escape  # the player's keys do not reach the game
wait_for_line "$work/out" "The recorded game is over" 30
xdotool key Print
wait_for_file quentaro-0000.png || { echo "no quentaro-0000.png"; exit 1; }
/usr/bin/convert quentaro-0000.png window.png
differing=$(/usr/bin/compare -metric AE window.png expected.png null: 2>&1 || true)
[ "$differing" = 0 ] || { echo "the playback ends $differing pixels away from the test host"; exit 1; }
await_end "playback"
[ "$status" -eq 0 ] || { echo "playback: exit code $status"; cat "$work/err"; exit 1; }
[ "$(cat QNTRHIGH.TXT)" = "$(printf 'SOMEONE 9 999999\r\n')" ] || { echo "the table changed"; exit 1; }
start_game --playback "$long_recording"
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
await_end "stopped playback"
[ "$status" -eq 0 ] || { echo "stopped playback: exit code $status"; exit 1; }
# The playback's controls: forward to the middle, back to the start, to the
# last tenth and as fast as it goes; the run still ends exactly as recorded.
start_game --playback "$long_recording"
sleep 1
xdotool key 5
sleep 1
xdotool key Home
sleep 1
xdotool key space
sleep 0.5
xdotool key space 9 Right Right Right Right
wait_for_line "$work/out" "The recorded game is over" 30
await_end "controlled playback"
[ "$status" -eq 0 ] || { echo "controlled playback: exit code $status"; cat "$work/out"; exit 1; }
# A click on the progress line's bar sends the run to that point: paused at
# half way the line stays and a click on the picture does nothing; a click at
# seven eighths of the bar shows the run there once it goes on; with the line
# gone a click anywhere brings it back. The run still ends as recorded. (The
# line is centred: the bar moves with the length of the text before it.)
start_game --playback "$long_recording"
sleep 1
xdotool key 5
sleep 1
xdotool key space
sleep 0.5
xwd -silent -id "$window" >half.xwd
read -r bar_x bar_y half < <(longest_yellow half.xwd)
[ "$half" -ge 80 ] || { echo "no progress line at half way"; exit 1; }
xdotool mousemove --window "$window" $((bar_x + half / 2)) 40 click 1
sleep 0.5
xwd -silent -id "$window" >still.xwd
differing=$(/usr/bin/compare -metric AE half.xwd still.xwd null: 2>&1 || true)
[ "$differing" = 0 ] || { echo "a click on the picture changed $differing pixels"; exit 1; }
xdotool mousemove --window "$window" $((bar_x + half * 7 / 4)) "$bar_y" click 1
sleep 0.3
xdotool key space
sleep 1
xwd -silent -id "$window" >moved.xwd
read -r _ _ moved < <(longest_yellow moved.xwd)
# 17 to 19 of the bar's 20 letters filled, where half way filled 10.
[ $((moved * 10)) -ge $((half * 17)) ] && [ $((moved * 10)) -le $((half * 19)) ] ||
  { echo "after a click at 7/8 of the bar, $moved pixels of it are filled (half way: $half)"; exit 1; }
sleep 3.5
xwd -silent -id "$window" >gone.xwd
read -r _ _ gone < <(longest_yellow gone.xwd)
[ "$gone" -lt $((half / 2)) ] ||
  { echo "the progress line stayed"; exit 1; }
xdotool mousemove --window "$window" 40 40 click 1
sleep 0.5
xwd -silent -id "$window" >back.xwd
read -r _ _ back < <(longest_yellow back.xwd)
[ $((back * 10)) -ge $((half * 17)) ] && [ $((back * 10)) -le $((half * 19)) ] ||
  { echo "a click with the line gone shows $back pixels of its bar filled"; exit 1; }
xdotool key 9 Right Right Right Right
wait_for_line "$work/out" "The recorded game is over" 30
await_end "clicked playback"
[ "$status" -eq 0 ] || { echo "clicked playback: exit code $status"; cat "$work/out"; exit 1; }
echo "recorded game ok"
