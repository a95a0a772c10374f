#!/usr/bin/env bash
# The Debian package, installed into this machine as a player's system would
# have it: its files where Debian puts them, the game started from its menu
# entry with a fresh home folder keeping its table in the player's data
# folder, and nothing but the player's data left after its removal. It
# installs and removes a package, so it runs only as root and only when asked
# (CI's .ci/parts/debian.sh, or QUENTARO_PACKAGE_TEST=1), never over a
# quentaro package already there.
#   package.sh SOURCE_TREE [PACKAGE.deb]    (without one, ./build.sh deb makes it)
source=$(realpath "$1")
if [ "$(id -u)" -ne 0 ] || [ -z "${CI:-}${QUENTARO_PACKAGE_TEST:-}" ]; then
  echo "skipped: runs as root in CI, or with QUENTARO_PACKAGE_TEST=1"
  exit 77
fi
if dpkg-query -W -f='${Status}' quentaro 2>/dev/null | grep -q installed; then
  echo "skipped: a quentaro package is installed already"
  exit 77
fi
source "$(dirname "$0")/xvfb.sh"
installed=
finish() {
  [ -z "$installed" ] || dpkg --purge quentaro >/dev/null 2>&1 || true
  cleanup
}
trap finish EXIT

if [ -n "${2:-}" ]; then
  deb=$(realpath "$2")
else
  deb=$(realpath "$(bash "$source/build.sh" deb | tail -n1)")
fi
[[ "$(basename "$deb")" =~ ^quentaro_[0-9.]+_$(dpkg --print-architecture)\.deb$ ]] ||
  { echo "made $deb"; exit 1; }
lintian "$deb" >"$work/lintian" 2>&1 || { echo "lintian:"; cat "$work/lintian"; exit 1; }
cat "$work/lintian"

installed=yes
dpkg -i "$deb" >/dev/null
for file in /usr/games/quentaro /usr/share/games/quentaro/VGA.DRV \
  /usr/share/games/quentaro/TRIP.FNT /usr/share/games/quentaro/SMAL.FNT \
  /usr/share/games/quentaro/SANS.FNT /usr/share/applications/quentaro.desktop \
  /usr/share/icons/hicolor/scalable/apps/quentaro.svg /usr/share/man/man6/quentaro.6.gz \
  /usr/share/metainfo/org.quentaro.quentaro.metainfo.xml /usr/share/doc/quentaro/copyright \
  /usr/share/doc/quentaro/HERSHEY-FONTS-LICENSE.txt /usr/share/doc/quentaro/README.md.gz \
  /usr/share/doc/quentaro/quirks.md.gz /usr/share/doc/quentaro/recording.md.gz; do
  [ -s "$file" ] || { echo "missing: $file"; exit 1; }
done
for size in 48 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/quentaro.png
  [ "$(/usr/bin/identify -format '%wx%h' "$icon")" = "${size}x${size}" ] ||
    { echo "$icon is not $size pixels"; exit 1; }
done
cmp "$source/data/QNTRHIGH.TXT" /usr/share/games/quentaro/QNTRHIGH.TXT ||
  { echo "the starting table was not copied byte for byte"; exit 1; }
metainfo=/usr/share/metainfo/org.quentaro.quentaro.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null ||
  { appstreamcli validate --no-net --pedantic "$metainfo"; exit 1; }
desktop-file-validate /usr/share/applications/quentaro.desktop
mandoc -T lint -W style /usr/share/man/man6/quentaro.6.gz
man -w 6 quentaro >/dev/null
# The man page names the documents as they are installed.
for document in $(zcat /usr/share/man/man6/quentaro.6.gz | grep -o '[A-Za-z]*\.md\.gz' | sort -u); do
  [ -s "/usr/share/doc/quentaro/$document" ] || { echo "the man page names $document"; exit 1; }
done

# Started as the desktop starts it: its entry's command, in the home folder,
# by its full path, so a session whose PATH lacks /usr/games still has it.
home="$work/home"
mkdir "$home"
command=$(sed -n 's/^Exec=//p' /usr/share/applications/quentaro.desktop)
[ "${command%% *}" = /usr/games/quentaro ] || { echo "the entry starts $command"; exit 1; }
start_xvfb 1600x1200
start() {
  cd "$home"
  # shellcheck disable=SC2086
  env -i DISPLAY="$DISPLAY" HOME="$home" PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy \
    SDL_RENDER_DRIVER=software $command >"$work/out" 2>"$work/err" &
  probe_pid=$!
  focus_window
  sleep 2  # the title draws itself
}
finished() {
  local status=0
  timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
  wait "$probe_pid" || status=$?
  probe_pid=
  [ "$status" -eq 0 ] || { echo "exit code $status"; cat "$work/out" "$work/err"; exit 1; }
}
table="$home/.local/share/quentaro/QNTRHIGH.TXT"

# The first start makes the player's folder; Print Screen saves to Pictures.
start
xdotool key Print
sleep 1
xdotool key 5
finished
[ -d "$home/.local/share/quentaro" ] || { echo "no player's folder"; exit 1; }
[ -s "$home/Pictures/quentaro-0000.png" ] || { echo "no picture in ~/Pictures"; exit 1; }
[ ! -e "$home/QNTRHIGH.TXT" ] && [ ! -e "$table" ] || { echo "a table before any game"; exit 1; }

# A game ended at once scores 0, below every entry of the starting table; a
# table whose tenth score is below 0 lets it in.
head -n9 "$source/data/QNTRHIGH.TXT" >"$table"
printf 'WREN    1     -1\r\n' >>"$table"
start
xdotool key 4
sleep 1
xdotool key Escape
sleep 1
xdotool type --delay 100 PACKAGE
xdotool key Return
sleep 3  # the tunes, the save, the high-score screen
xdotool key space
sleep 1
xdotool key 5
finished
grep -q $'^PACKAGE  *[0-9] *0\r$' "$table" || { echo "no entry in the table:"; cat -A "$table"; exit 1; }
[ "$(wc -l <"$table")" -eq 10 ] || { echo "the table has $(wc -l <"$table") lines"; exit 1; }
[ ! -e "$home/QNTRHIGH.TXT" ] || { echo "a table in the home folder"; exit 1; }

# Removed, it leaves nothing but the player's data.
dpkg -r quentaro >/dev/null
installed=
while read -r path; do
  path=${path#.}
  [ -d "$path" ] || [ ! -e "$path" ] || { echo "left behind: $path"; exit 1; }
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
for folder in /usr/share/games/quentaro /usr/share/doc/quentaro; do
  [ ! -e "$folder" ] || { echo "left behind: $folder"; exit 1; }
done
[ -s "$table" ] || { echo "the player's table went with the package"; exit 1; }
echo "package ok"
