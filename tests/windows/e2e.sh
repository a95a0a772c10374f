#!/usr/bin/env bash
# The Windows game from its zip, as a player meets it, in a real window under
# Wine on a virtual X display of its own:
#   - the title screen is, pixel for pixel, the test host's, doubled on a
#     1600 x 1200 desktop; Print Screen puts that picture into the player's
#     Pictures folder (--user-dir); "5" clicks (4 ms of 1315 Hz, on SDL's disk
#     driver) and ends the program with exit code 0;
#   - F11 and Alt+Enter make the window full screen and back, F12 mutes the
#     sound, and both are kept for the next start;
#   - a game played with the keys pauses and goes on, qualifies, and the name
#     typed is saved in %APPDATA%\quentaro\QNTRHIGH.TXT with the run beside it
#     (keep_replays in %APPDATA%\quentaro\quentaro.conf); Alt+F4 then ends
#     the program;
#   - Alt+F4 during play ends the game as Esc does: the name is asked for,
#     saved, and the program ends by itself; a second Alt+F4 during the name
#     saves it as typed so far and ends the program;
#   - the end of the session during play saves the score without a name and
#     ends the program, as SIGTERM does on Linux;
#   - each scaling mode, keys remapped, a held key's repeats and a game
#     controller (e2e_scaling.sh, e2e_keys.sh);
#   - with its data folder gone, the driver prompt takes a path typed the
#     Windows way (C:\GAMES\QUENTARO\) and the title screen follows.
#   tests/windows/e2e.sh ZIP FINAL_SCREEN_EXE MEASURE_TONE_EXE SCALED_SCREEN_EXE HOST_PROBE_EXE
set -euo pipefail
zip=$(realpath "$1")
final_screen=$(realpath "$2")
measure=$(realpath "$3")
scaled_screen=$(realpath "$4")
host_probe=$(realpath "$5")
cd "$(dirname "$0")/../.."
menus=$PWD/tests/recordings/menus.qrec
source tests/sdl/e2e/xvfb.sh
start_xvfb 1600x1200
# Wine's desktop starts on the display it finds: the X server comes first.
source tests/windows/wine.sh
trap 'stop_wine; cleanup' EXIT

cmake -E chdir "$work" cmake -E tar xf "$zip"
game=$(echo "$work"/quentaro-*-windows-x64/quentaro.exe)
appdata=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
tables=$appdata/quentaro
pictures=$(echo "$appdata"/../../Pictures)
"$WINE" "$final_screen" "$menus" "$work/title.png"

launch_game() {  # [OPTION...]: the game, its window focused on the title screen
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/speaker.raw" "$WINE" "$game" "$@" \
    >"$work/out" 2>"$work/err" &
  probe_pid=$!
  # An earlier game's window that Wine takes away during the search fails
  # it: looked for again.
  for _ in 1 2 3; do
    if window=$(timeout 20 xdotool search --sync --name '^QUENTARO$' 2>/dev/null | head -n1) &&
      [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null; then
      break
    fi
    window=
    sleep 0.5
  done
  [ -n "$window" ] || { echo "no window"; cat "$work/err"; exit 1; }
  sleep 1.5  # the title screen draws itself
}

start_game() {  # [OPTION...]: the same, the title doubled on the desktop
  launch_game --scale integer "$@"
}

expect_exit() {  # WHAT: the game ends, with exit code 0
  local status=0
  timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end after $1"; exit 1; }
  wait "$probe_pid" || status=$?
  probe_pid=
  [ "$status" -eq 0 ] || { echo "exit code $status after $1"; cat "$work/err"; exit 1; }
  # Wine takes the window away a moment after the program: the next game's
  # window is the only one of its name.
  for _ in $(seq 50); do
    xdotool search --name '^QUENTARO$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
}

expect_first_entry() {  # NAME WHAT: within the 9 s of the congratulations' tune and more
  for _ in $(seq 200); do
    [ "$(head -c 8 "$tables/QNTRHIGH.TXT")" = "$1" ] && return 0
    sleep 0.1
  done
  echo "not saved as '$1' after $2:"
  cat "$tables/QNTRHIGH.TXT"
  exit 1
}

wait_for_congratulations() {  # the medal of the first place, yellow at (100, 165)
  local colour
  for _ in $(seq 40); do
    colour=$(timeout 20 xwd -silent -id "$window" | /usr/bin/convert xwd:- -format '%[pixel:p{200,330}]' info:)
    [ "$colour" = "srgb(255,255,85)" ] && return 0
    sleep 0.5
  done
  echo "no congratulations"
  exit 1
}

qualifying_table() {  # ten entries below nothing: any game enters at the top
  mkdir -p "$tables"
  for name in A B C D E F G H I J; do printf '%-8s1     -1\r\n' "$name"; done >"$tables/QNTRHIGH.TXT"
}

start_game --user-dir
expect_window_shows "$work/title.png"
xdotool key Print
for _ in $(seq 50); do [ -s "$pictures/quentaro-0000.png" ] && break; sleep 0.1; done
[ -s "$pictures/quentaro-0000.png" ] || { echo "no quentaro-0000.png in Pictures"; ls -l "$pictures"/; exit 1; }
differing=$(/usr/bin/compare -metric AE "$pictures/quentaro-0000.png" "$work/title.png" null: 2>&1 || true)
[ "$differing" = 0 ] || { echo "the picture saved differs from the title in $differing pixels"; exit 1; }
xdotool key 5
expect_exit '"5"'
read -r length frequency edges _ < <("$WINE" "$measure" "$work/speaker.raw" | tr -d '\r')
echo "click: $length ms at $frequency Hz, $edges edges"
# The pitch exact; the length to a half wave (0.38 ms): Wine, on a busy
# machine, now and then starts or stops the tone one edge early or late.
awk -v l="$length" -v f="$frequency" 'BEGIN { exit !(l > 3.6 && l < 4.4 && f > 1310 && f < 1320) }' ||
  { echo "expected 4 ms at 1315 Hz"; exit 1; }
echo "title, Print Screen and exit ok"

# F11 and Alt+Enter: full screen and back; F12: sound off, the click of "5"
# unheard; both kept for the next start in %LOCALAPPDATA%\quentaro\state.
start_game
for key in F11 F11 alt+Return; do
  xdotool key "$key"
  sleep 1
  geometries+=" $(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
done
[ "$geometries" = " 1600x1200 1280x960 1600x1200" ] ||
  { echo "the window went through$geometries, not 1600x1200 1280x960 1600x1200"; exit 1; }
xdotool key F12
sleep 0.5
xdotool key 5
expect_exit '"5", muted'
heard=$("$WINE" "$measure" "$work/speaker.raw" | tr -d '\r' || true)
[ "$heard" = silence ] || { echo "muted, the click was heard: $heard"; exit 1; }
state=$(echo "$appdata"/../Local/quentaro/state)
grep -qx 'fullscreen = yes' "$state" && grep -qx 'mute = yes' "$state" ||
  { echo "full screen and mute not remembered:"; cat "$state"; exit 1; }
rm "$state"
echo "full screen and mute ok"

qualifying_table
printf 'keep_replays = yes\r\n' >"$tables/quentaro.conf"
start_game
xdotool key 4
sleep 1
for key in Left Right Left Right; do
  xdotool keydown "$key"
  sleep 0.4
  xdotool keyup "$key"
done
# Paused, the picture stands still under its note; a key goes on.
xdotool key Pause
sleep 0.5
timeout 20 xwd -silent -id "$window" | /usr/bin/convert xwd:- "$work/paused.png"
sleep 1
timeout 20 xwd -silent -id "$window" | /usr/bin/convert xwd:- "$work/still.png"
differing=$(/usr/bin/compare -metric AE "$work/paused.png" "$work/still.png" null: 2>&1 || true)
[ "$differing" = 0 ] || { echo "the paused game moved $differing pixels"; exit 1; }
xdotool key Right
sleep 1
timeout 20 xwd -silent -id "$window" | /usr/bin/convert xwd:- "$work/going.png"
differing=$(/usr/bin/compare -metric AE "$work/paused.png" "$work/going.png" null: 2>&1 || true)
[ "$differing" != 0 ] || { echo "a key did not end the pause"; exit 1; }
xdotool key Escape
wait_for_congratulations
xdotool type --delay 100 WINE
xdotool key Return
expect_first_entry "WINE    " "a game played"
# keep_replays in %APPDATA%\quentaro\quentaro.conf: the game's run is kept.
for _ in $(seq 50); do grep -q "	WINE" "$tables/replays/index.txt" 2>/dev/null && break; sleep 0.1; done
grep -q "	WINE" "$tables/replays/index.txt" ||
  { echo "no replay kept with keep_replays in quentaro.conf"; ls -lR "$tables"; exit 1; }
rm "$tables/quentaro.conf"
xdotool key alt+F4
expect_exit "Alt+F4 after a game"
echo "a game played, paused and saved with its replay ok"

qualifying_table
start_game
xdotool key 4
sleep 1
xdotool key alt+F4  # the game ends as Esc ends it
wait_for_congratulations
xdotool type --delay 100 CD
xdotool key Return
expect_exit "Alt+F4 during play and a name"
expect_first_entry "CD      " "Alt+F4 during play"
echo "Alt+F4 during play ok"

qualifying_table
start_game
xdotool key 4
sleep 1
xdotool key alt+F4
wait_for_congratulations
xdotool type --delay 100 EF
xdotool key alt+F4  # a second close: the name as typed so far, and the end
expect_exit "a second Alt+F4 during the name"
expect_first_entry "EF      " "a second Alt+F4 during the name"
echo "a second Alt+F4 ok"

# Asked to end the session during play, the game says not yet, ends the game
# as Esc does, saves the score without a name and ends.
qualifying_table
start_game
xdotool key 4
sleep 1
"$WINE" wineboot --end-session || true
expect_exit "the end of the session"
expect_first_entry "        " "the end of the session"
echo "the end of the session ok"

source tests/windows/e2e_scaling.sh
source tests/windows/e2e_keys.sh

# The driver and its fonts only where the player says: the program alone.
mkdir -p "$WINEPREFIX/drive_c/GAMES/QUENTARO" "$work/alone"
cp "$(dirname "$game")"/data/* "$WINEPREFIX/drive_c/GAMES/QUENTARO/"
cp "$game" "$work/alone/"
game=$work/alone/quentaro.exe
start_game
timeout 20 xwd -silent -id "$window" | /usr/bin/convert xwd:- "$work/prompt.png"
# Grey letters of the text screen in its top rows, below its fourth nothing.
below=$(/usr/bin/convert "$work/prompt.png" -crop 100%x75%+0+240 +repage -format '%[fx:maxima.r]' info:)
grey=$(/usr/bin/convert "$work/prompt.png" -crop 100%x10%+0+0 +repage -fill black +opaque '#AAAAAA' \
  -format '%[fx:maxima.r > 0 ? 1 : 0]' info:)
[ "$below" = 0 ] && [ "$grey" = 1 ] ||
  { echo "no driver prompt on the text screen (grey letters: $grey, below them: $below)"; exit 1; }
[ -z "${SCREENSHOT_DIR:-}" ] || cp "$work/prompt.png" "$SCREENSHOT_DIR/"
xdotool type --delay 50 'C:\GAMES\QUENTARO\'
xdotool key Return
sleep 1.5
expect_window_shows "$work/title.png"
xdotool key 5
expect_exit '"5" after the driver prompt'
echo "the driver prompt ok"
echo "windows e2e ok"
