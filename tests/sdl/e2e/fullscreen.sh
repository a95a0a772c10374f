#!/usr/bin/env bash
# Full screen, under a window manager as on a desktop: on a laptop's
# 1366 x 768 and on a 1920 x 1080 screen, --fullscreen shows the picture at
# the screen's whole height, 4:3, centred between black borders, each of its
# pixels in its own colour at its centre, near enough (sharp scaling blends
# only the edges between pixels, and below twice the size, as on the
# laptop, it is smooth scaling all the way). F11 gives the window back at
# the largest size the desktop holds, Alt+Enter the full screen again.
game=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"

for screen in 1366x768 1920x1080; do
  start_xvfb "$screen"
  start_openbox
  cd "$work"
  rm -f quentaro-*.png
  width=${screen%x*} height=${screen#*x}
  frame=$((height * 4 / 3))
  left=$(((width - frame) / 2))

  SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir . --fullscreen >out 2>err &
  probe_pid=$!
  focus_window
  sleep 1.5 # the title screen draws itself
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "$screen" ] || { echo "full screen is $geometry on $screen"; exit 1; }
  timeout 20 xwd -silent -root >screen.xwd
  xdotool key Print
  wait_for_file quentaro-0000.png || true
  /usr/bin/convert screen.xwd screen.png
  for border in "${left}x${height}+0+0" "${left}x${height}+$((left + frame))+0"; do
    colours=$(/usr/bin/convert screen.png -crop "$border" +repage -format '%k' info:)
    mean=$(/usr/bin/convert screen.png -crop "$border" +repage -format '%[fx:mean]' info:)
    [ "$colours" = 1 ] && [ "$mean" = 0 ] || { echo "the border $border is not black"; exit 1; }
  done
  /usr/bin/convert screen.png -crop "${frame}x${height}+${left}+0" +repage -sample 640x480\! \
    centres.png
  differing=$(/usr/bin/compare -metric AE -fuzz 25% centres.png quentaro-0000.png null: 2>&1 ||
    true)
  echo "$screen: the picture ${frame}x${height} at $left; $differing of its pixel centres differ"
  [ "$differing" -lt 1000 ] || { echo "the picture is not the screenshot's, scaled"; exit 1; }

  xdotool key F11
  sleep 1
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  echo "$screen: the window is $geometry"
  [ "$geometry" != "$screen" ] && [ "${geometry#*x}" -ge $((height - 100)) ] ||
    { echo "F11 gave a window of $geometry on $screen"; exit 1; }
  xdotool key alt+Return
  sleep 1
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "$screen" ] || { echo "Alt+Enter gave $geometry, not full screen"; exit 1; }

  kill "$probe_pid" "$wm_pid" "$xvfb_pid"
  wait 2>/dev/null || true
  probe_pid= wm_pid= xvfb_pid=
done
echo "full screen ok"
