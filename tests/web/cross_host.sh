#!/usr/bin/env bash
# One recording, every host: a run recorded by the desktop program in a
# window (the high scores, a key back, "5") plays in the page to its end, and
# a run played in the page and kept from its end screen checks out on the
# desktop and plays there in the window.
#   tests/web/cross_host.sh build-web/page build/quentaro
page=$(realpath "$1")
game=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
source "$here/../sdl/e2e/xvfb.sh"
start_xvfb 1600x1200

cd "$work"
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . --record desktop.qrec >out 2>err &
probe_pid=$!
focus_window
sleep 1  # the title screen draws itself
xdotool key 3
sleep 1.5
xdotool key x
sleep 1
xdotool key 5
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the desktop game did not end"; exit 1; }
probe_pid=
"$game" --verify desktop.qrec || { echo "the desktop's own run does not check out"; exit 1; }

node "$here/cross_host.mjs" "$page" desktop.qrec page.qrec || exit 1

"$game" --verify page.qrec || { echo "the page's run does not check out on the desktop"; exit 1; }
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . --playback page.qrec >out 2>err &
probe_pid=$!
wait_for_line out "The recorded game is over" 30
status=0
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the playback did not end"; exit 1; }
wait "$probe_pid" || status=$?
probe_pid=
[ "$status" -eq 0 ] || { echo "the page's run in the window: exit code $status"; cat err; exit 1; }
echo "one recording, every host: ok"
