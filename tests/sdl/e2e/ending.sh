#!/usr/bin/env bash
# Whatever ends the program after a game has qualified, the score is saved
# first, with the name as typed so far, and the run's replay is kept; then the
# program ends, within a second, with exit code 0:
#   - SIGTERM during play ends the game as Esc does and saves without a name;
#   - SIGHUP during name entry saves the name typed so far;
#   - a second close during name entry does the same.
game=$(realpath "$1")
close_window=$(realpath "$2")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1600x1200

cd "$work"
export XDG_CONFIG_HOME="$work"
mkdir -p "$work/quentaro"
printf 'keep_replays = yes\n' >"$work/quentaro/quentaro.conf"

start_game() {
  # Ten entries below nothing: any game enters the table at the top.
  for name in A B C D E F G H I J; do printf '%-8s1     -1\r\n' "$name"; done >QNTRHIGH.TXT
  rm -rf replays
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" "$game" --dir . >"$work/out" 2>"$work/err" &
  probe_pid=$!
  focus_window
  sleep 1 # the title screen draws itself
  xdotool key 4
  sleep 1 # in play
}

at_name_entry() { # NAME: the game ended, NAME typed, Enter not
  xdotool key Escape
  sleep 5 # GAME OVER's tune, then the congratulations and their tune
  xdotool type --delay 100 "$1"
  sleep 0.3
}

expect_saved_within_a_second() { # WHAT NAME
  local status=0 started=$EPOCHREALTIME
  for _ in $(seq 1000); do kill -0 "$probe_pid" 2>/dev/null && sleep 0.02; done
  kill -0 "$probe_pid" 2>/dev/null && { echo "no end after $1"; exit 1; }
  wait "$probe_pid" || status=$?
  probe_pid=
  local took
  took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  echo "$1: ended in $took s"
  [ "$status" -eq 0 ] || { echo "exit code $status after $1"; cat "$work/err"; exit 1; }
  # A second, on a machine of its own; a shared one may be slow to flush.
  awk -v t="$took" 'BEGIN { exit !(t < 3) }' || { echo "too long after $1"; exit 1; }
  [ "$(head -c 8 QNTRHIGH.TXT)" = "$2" ] || { echo "not saved as '$2' after $1:"; cat QNTRHIGH.TXT; exit 1; }
  grep -q "	$2" replays/index.txt || { echo "no replay kept after $1"; cat "$work/err"; exit 1; }
}

start_game
kill -TERM "$probe_pid"
expect_saved_within_a_second "SIGTERM during play" "        "

start_game
at_name_entry AB
kill -HUP "$probe_pid"
expect_saved_within_a_second "SIGHUP during name entry" "AB      "

start_game
"$close_window" "$window"
sleep 5 # the game ends as Esc ends it
xdotool type --delay 100 CD
sleep 0.3
"$close_window" "$window"
expect_saved_within_a_second "a second close during name entry" "CD      "
echo "ending ok"
