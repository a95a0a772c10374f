#!/usr/bin/env bash
# With no display at all the game says so in one line on standard error and
# ends with code 1, before it shows or asks anything; the driver prompt is
# never put on the terminal.
set -euo pipefail
game=$(realpath "$1")
probe=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME="$work/home" XDG_DATA_HOME=  # the player's folder, made at start, is the test's

for program in "$game" "$probe keys" "$probe text"; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy $program \
    </dev/null >out 2>err || status=$?
  [ "$status" -eq 1 ] || { echo "$program: exit code $status"; exit 1; }
  [ ! -s out ] || { echo "$program wrote:"; cat out; exit 1; }
  [ "$(wc -l <err)" -eq 1 ] && grep -qE '^quentaro: cannot open a display: .+$' err ||
    { echo "$program said:"; cat err; exit 1; }
done
# A video driver that shows nothing is no display either, unless asked for.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" \
  </dev/null >out 2>err || status=$?
[ "$status" -eq 1 ] && grep -q '^quentaro: cannot open a display: ' err ||
  { echo "with the x11 driver and no display: code $status"; cat err; exit 1; }
[ ! -e QNTRHIGH.TXT ] || { echo "the high-score file was written"; exit 1; }
echo "no display ok"
