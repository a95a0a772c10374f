#!/usr/bin/env bash
# An install moved to a prefix of its own (cmake --install --prefix) finds its
# driver directory from where the program is: it opens on the title screen,
# never on the driver prompt, started from a folder without any data. Started
# as its menu entry starts it (--user-dir), it runs in the player's folder and
# Print Screen saves into the pictures folder.
build=$(realpath "$1")
source=$(realpath "$2")
source "$(dirname "$0")/xvfb.sh"
builtin=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [ -e "$builtin/share/games/quentaro" ]; then
  echo "skipped: $builtin/share/games/quentaro exists, so it would be found whatever the prefix"
  exit 77
fi
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/quentaro share/games/quentaro/VGA.DRV share/games/quentaro/TRIP.FNT \
  share/applications/quentaro.desktop share/metainfo/org.quentaro.quentaro.metainfo.xml \
  share/icons/hicolor/scalable/apps/quentaro.svg share/man/man6/quentaro.6.gz \
  share/doc/quentaro/HERSHEY-FONTS-LICENSE.txt share/doc/quentaro/quirks.md.gz \
  share/doc/quentaro/recording.md.gz share/doc/quentaro/README.md.gz share/doc/quentaro/LICENSE; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
grep -qx "Exec=$prefix/bin/quentaro --user-dir" "$prefix/share/applications/quentaro.desktop" ||
  { echo "the menu entry does not start this install:"; cat "$prefix/share/applications/quentaro.desktop"; exit 1; }
cmp "$source/data/QNTRHIGH.TXT" "$prefix/share/games/quentaro/QNTRHIGH.TXT" ||
  { echo "the starting table was not copied byte for byte"; exit 1; }

start_xvfb 1600x1200
home="$work/home"
mkdir "$home"
cd "$home"
HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= SDL_AUDIODRIVER=dummy "$prefix/bin/quentaro" \
  --user-dir >"$work/out" 2>"$work/err" &
probe_pid=$!
focus_window
sleep 2  # the title draws itself
xdotool key Print
picture="$home/Pictures/quentaro-0000.png"
wait_for_file "$picture" || { echo "no picture in ~/Pictures"; ls -R "$home"; cat "$work/err"; exit 1; }
colours=$(/usr/bin/identify -format '%k' "$picture")
[ "$colours" -gt 4 ] || { echo "$colours colours: the driver prompt, not the title"; exit 1; }
xdotool key 5
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
[ -d "$home/.local/share/quentaro" ] || { echo "no player's folder"; exit 1; }
echo "relocated ok"
