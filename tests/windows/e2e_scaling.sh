# Sourced by e2e.sh, on its display and in its Wine, with its helpers: each
# scaling that %APPDATA%\quentaro\quentaro.conf can choose shows the title
# screen exactly as the scaler draws it at the window's size, black around
# its frame: in the window as it opens on the 1600 x 1200 desktop (1536 x
# 1152, or 1280 x 960 for "integer"), resized to 1000 x 700 (not 4:3: black
# at the sides) and full screen (1600 x 1200). The three modes' full-screen
# pictures all differ, so no mode falls back on another.

expect_window_scaled() {  # MODE SIZE: the window is SIZE and shows the scaler's picture
  local differing size
  for _ in $(seq 20); do
    size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$size" = "$2" ] && break
    sleep 0.2
  done
  [ "$size" = "$2" ] || { echo "scale = $1: the window is $size, not $2"; exit 1; }
  "$WINE" "$scaled_screen" "$menus" "$1" "${size%x*}" "${size#*x}" "$work/expected.ppm"
  # The window draws itself again after a change of size: a moment's grace.
  for _ in $(seq 10); do
    timeout 20 xwd -silent -id "$window" | /usr/bin/convert xwd:- "$work/scaled.png"
    differing=$(/usr/bin/compare -metric AE "$work/scaled.png" "$work/expected.ppm" null: 2>&1 || true)
    [ "$differing" = 0 ] && return 0
    sleep 0.3
  done
  [ -z "${SCREENSHOT_DIR:-}" ] || cp "$work/scaled.png" "$SCREENSHOT_DIR/scale-$1-$size.png"
  echo "scale = $1 at $size: the window differs from the scaler's picture in $differing pixels"
  exit 1
}

state=$(echo "$appdata"/../Local/quentaro/state)
mkdir -p "$tables"
for mode in sharp integer smooth; do
  printf 'scale = %s\r\n' "$mode" >"$tables/quentaro.conf"
  launch_game
  opened=1536x1152
  [ "$mode" != integer ] || opened=1280x960
  expect_window_scaled "$mode" "$opened"
  xdotool windowsize "$window" 1000 700
  expect_window_scaled "$mode" 1000x700
  xdotool key F11
  expect_window_scaled "$mode" 1600x1200
  md5sum <"$work/expected.ppm" >>"$work/full-screen-pictures"
  xdotool key 5
  expect_exit "\"5\" with scale = $mode"
  rm -f "$state"
done
rm "$tables/quentaro.conf"
[ "$(sort -u "$work/full-screen-pictures" | wc -l)" = 3 ] ||
  { echo "two scaling modes showed the same picture full screen"; exit 1; }
echo "scaling ok"
