#!/usr/bin/env bash
# Under Wayland (weston, its X server for the game) there is no work area to
# ask for, yet the window opens whole on the screen and below the shell's
# panel along the top, at 1366 x 768 as on a laptop.
game=$(realpath "$1")
command -v weston >/dev/null && command -v Xwayland >/dev/null || { echo "no weston"; exit 77; }
set -euo pipefail
work=$(mktemp -d)
chmod 700 "$work"
cleanup() {
  for pid in ${game_pid:-} ${weston_pid:-}; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
weston --backend=headless-backend.so --xwayland --width=1366 --height=768 \
  --socket=quentaro-test --log="$work/weston.log" >/dev/null 2>&1 &
weston_pid=$!
for _ in $(seq 100); do grep -q 'xserver listening on display' "$work/weston.log" && break; sleep 0.1; done
display=$(grep -o 'xserver listening on display :[0-9]*' "$work/weston.log" | tail -1 | cut -d: -f2)
[ -n "$display" ] || { echo "weston gave no X server"; cat "$work/weston.log"; exit 1; }
export DISPLAY=":$display" WAYLAND_DISPLAY=quentaro-test
unset SDL_VIDEODRIVER
cd "$work"
SDL_AUDIODRIVER=dummy "$game" --dir . >out 2>err &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^QUENTARO$' | head -n1)
[ -n "$window" ] || { echo "no window"; cat err; exit 1; }
sleep 1
top=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
height=$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')
echo "the picture from y = $top, $height high"
[ "$top" -ge 32 ] && [ $((top + height)) -le 768 ] ||
  { echo "the window is under the panel or off the screen"; exit 1; }
echo "weston ok"
