#!/usr/bin/env bash
# The host's own keys and the window's close button during a game:
#   - Pause freezes the game (two pictures a second apart are the same) and
#     the next key goes on with it, never reaching the program; losing the
#     keyboard pauses it too, unless the player said not to;
#   - F12 silences the speaker and gives it back, a click as long as ever;
#   - closing the window during a game ends the game as Esc does, so a score
#     for the table gets its name; closing twice ends the game and the
#     program at once (saving only a score that enters the table).
game=$(realpath "$1")
close_window=$(realpath "$2")
probe=$(realpath "$3")
measure=$(realpath "$4")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1600x1200

cd "$work"
export XDG_CONFIG_HOME="$work"

start_game() { # [OPTION...]
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" "$game" --dir . "$@" >"$work/out" 2>"$work/err" &
  probe_pid=$!
  focus_window
  sleep 1 # the title screen draws itself
}

shot() { # NAME: the window's picture as NAME.png
  timeout 20 xwd -silent -id "$window" >"$1.xwd"
  /usr/bin/convert "$1.xwd" "$1.png"
}

differing() { /usr/bin/compare -metric AE "$1.png" "$2.png" null: 2>&1 || true; }

expect_exit_0() { # WHAT
  local status=0
  timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "no end after $1"; exit 1; }
  wait "$probe_pid" || status=$?
  probe_pid=
  [ "$status" -eq 0 ] || { echo "exit code $status after $1"; cat "$work/err"; exit 1; }
}

# The key that ends a pause is the pause's alone.
"$probe" keys >probe.out 2>probe.err &
probe_pid=$!
wait_for_line probe.out ready
focus_window
xdotool key Pause a b
wait_for_line probe.out '^98$'
[ "$(grep -c . probe.out)" -eq 2 ] || { echo "the key after Pause reached the program"; exit 1; }
xdotool key Pause # and a signal still ends the program at once
sleep 0.2
kill -TERM "$probe_pid"
expect_exit_0 "SIGTERM while paused"

# Ten entries of no score: any point enters the table.
for name in A B C D E F G H I J; do printf '%-8s1      0\r\n' "$name"; done >QNTRHIGH.TXT

start_game
# F12 at the title: the menu's click comes to the sound device as silence
# (the device wakes from its rest for it, with a fresh file), and after F12
# again as 4 ms of 1315 Hz.
menu_click() { # the click of "3" (the high scores), then back to the title
  sleep 1.5 # the sound device rests
  xdotool key 3
  sleep 1
  cp speaker.raw "$1"
  xdotool key Return
}
xdotool key F12
menu_click muted.raw
[ -s muted.raw ] || { echo "the sound device got nothing for the click"; exit 1; }
[ -z "$(tr -d '\0' <muted.raw | head -c 1)" ] || { echo "sound while muted"; exit 1; }
xdotool key F12
menu_click unmuted.raw
read -r length frequency edges _ < <("$measure" unmuted.raw)
echo "click after F12 twice: $length ms at $frequency Hz"
# Whole, at its pitch (its exact length is e2e.click's to check: a machine
# under load can hold the sound device up in the middle of a click).
awk -v l="$length" -v f="$frequency" 'BEGIN { exit !(l > 3.97 && l < 8 && f > 1310 && f < 1320) }' ||
  { echo "expected 4 ms at 1315 Hz"; exit 1; }
echo "mute ok"

xdotool key 4
sleep 1.5 # the ball is under way
for way in key focus; do
  if [ $way = key ]; then
    xdotool key Pause
  else
    xdotool windowfocus --sync "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
  fi
  sleep 0.3
  shot paused1
  sleep 1
  shot paused2
  [ "$(differing paused1 paused2)" = 0 ] || { echo "the game went on while paused ($way)"; exit 1; }
  [ $way = focus ] && focus_window
  xdotool key x # ends the pause, and is not the game's
  sleep 0.5
  shot going
  [ "$(differing paused2 going)" != 0 ] || { echo "the game did not go on after the pause ($way)"; exit 1; }
done

echo "pause ok"

# Closing during the game: GAME OVER, then the name for the table.
"$close_window" "$window"
sleep 5 # GAME OVER's tune, then the congratulations and their tune
kill -0 "$probe_pid" 2>/dev/null || { echo "the program ended at the first close"; exit 1; }
xdotool type --delay 100 NEW
xdotool key Return
expect_exit_0 "the name was entered"
grep -q '^NEW ' QNTRHIGH.TXT || { echo "the score was not saved:"; cat QNTRHIGH.TXT; exit 1; }
echo "close during a game ok"

# Closing twice ends the program at once, and a score of nothing is not saved.
cp QNTRHIGH.TXT before.txt
start_game
xdotool key 4
sleep 1
"$close_window" "$window"
sleep 0.2
"$close_window" "$window"
expect_exit_0 "two closes"
cmp -s QNTRHIGH.TXT before.txt || { echo "the table changed"; exit 1; }
echo "close twice ok"

# With pause_on_focus_loss off, the game goes on without the keyboard.
start_game --no-pause-on-focus-loss
xdotool key 4
sleep 1
xdotool windowfocus --sync "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
sleep 0.3
shot unfocused1
sleep 1
shot unfocused2
[ "$(differing unfocused1 unfocused2)" != 0 ] || { echo "paused though told not to"; exit 1; }
kill -TERM "$probe_pid"
expect_exit_0 SIGTERM
echo "no pause on focus loss ok"
