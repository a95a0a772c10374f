# Sourced by the end-to-end tests: starts a virtual X server of its own on a
# free display, with SDL set up for it, and stops it when the test ends.
set -euo pipefail

work=$(mktemp -d)
# What the game remembers between runs (full screen, mute) and keeps to
# start faster stays the test's.
export XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"
cleanup() {
  local pid
  for pid in ${probe_pid:-} ${wm_pid:-} ${xvfb_pid:-}; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {  # [WIDTHxHEIGHT]
  local size=${1:-1600x1200}
  Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
  unset SDL_VIDEODRIVER
}

# A window manager on the display, as on a desktop, with no keys of its own
# (its usual ones take Print).
start_openbox() {
  cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard/><mouse/></openbox_config>
EOF
  openbox --sm-disable --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 1
}

# Waits until FILE has a line matching PATTERN.
wait_for_line() {  # FILE PATTERN [SECONDS]
  local seconds=${3:-20}
  for _ in $(seq $((seconds * 10))); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "timed out waiting for '$2' in $1:"
  cat "$1" || true
  return 1
}

# Waits until FILE exists and is not empty (a screenshot being written).
wait_for_file() {  # FILE [SECONDS]
  local seconds=${2:-20}
  for _ in $(seq $((seconds * 10))); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# The window of the probe, focused for the keyboard (there is no window
# manager, so windowactivate would not work).
focus_window() {
  window=$(timeout 20 xdotool search --sync --name '^QUENTARO$' | head -n1)
  [ -n "$window" ] || { echo "no window"; cat "$work/err" 2>/dev/null; exit 1; }
  xdotool windowfocus --sync "$window"
}

# The window (or its picture taken before, XWD) shows PNG (a 640 x 480
# picture) doubled, pixel for pixel.
expect_window_shows() {  # PNG [XWD]
  local differing
  if [ $# -gt 1 ]; then
    cp "$2" "$work/window.xwd"
  else
    timeout 20 xwd -silent -id "$window" >"$work/window.xwd"
  fi
  /usr/bin/convert "$work/window.xwd" "$work/window.png"
  /usr/bin/convert "$1" -sample 200% "$work/doubled.png"
  differing=$(/usr/bin/compare -metric AE "$work/window.png" "$work/doubled.png" null: 2>&1 || true)
  [ "$differing" = 0 ] || { echo "the window differs from $1 in $differing pixels"; exit 1; }
}
