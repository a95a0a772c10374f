#!/usr/bin/env bash
# Shift+F11 opens the settings screen over the picture and the game stands
# still under it; Left and Right change a setting, Enter on a game key's row
# takes the next key pressed; Esc closes it, the settings take effect at once
# and the settings file has only the changed lines changed, the player's
# comments and order kept.
game=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1366x768
cd "$work"
mkdir -p config/quentaro
conf=config/quentaro/quentaro.conf
printf '# my settings\nscale = sharp   # crisp\n\n[keys]\n# my keys\nA = Left\n' >"$conf"
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" "$game" --dir . >out 2>err &
probe_pid=$!
focus_window
sleep 1.5
shot() {  # NAME
  sleep 0.5
  timeout 20 xwd -silent -id "$window" >"$1.xwd"
  /usr/bin/convert "$1.xwd" "$1.png"
  [ -z "${SCREENSHOT_DIR:-}" ] || cp "$1.png" "$SCREENSHOT_DIR/settings_$1.png"
}
shot before
xdotool key shift+F11
shot open
# Scaling to integer (a step right), the volume down a step, Right bound
# to D, a score server typed.
xdotool key Right Down Down Left
for _ in $(seq 8); do xdotool key Down; done
xdotool key Return d
# The score server, typed.
xdotool key Up Up Return
xdotool type --delay 20 'https://scores.example/q'
shot typing
xdotool key Return
shot changed
xdotool key Escape
shot closed
grep -q . out && { echo "keys reached the game:"; cat out; exit 1; }
expected=$(printf '# my settings\nscale = integer   # crisp\n\nvolume = 95\nscore_server = https://scores.example/q\n[keys]\n# my keys\nA = Left\nD = Right\n')
[ "$(cat "$conf")" = "$expected" ] || { echo "the settings file is now:"; cat "$conf"; exit 1; }
/usr/bin/compare -metric AE open.png before.png null: 2>/dev/null &&
  { echo "the screen did not open"; exit 1; }
# Integer scaling now: the picture is smaller, between black borders.
/usr/bin/convert before.png -crop 100%x80%+0+0 +repage before_top.png
/usr/bin/convert closed.png -crop 100%x80%+0+0 +repage closed_top.png
differing=$(/usr/bin/compare -metric AE before_top.png closed_top.png null: 2>&1 || true)
echo "$differing pixels differ from sharp scaling"
[ "$differing" -gt 1000 ] || { echo "the scaling did not change"; exit 1; }
kill "$probe_pid"
echo "settings screen ok"
