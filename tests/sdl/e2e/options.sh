#!/usr/bin/env bash
# The command line of the real program: --help and --version print and end
# with code 0, a bad option or value is one line and code 2, and the folder
# the game runs in is settled before it looks for a display.
set -euo pipefail
game=$(realpath "$1")
recordings=$(realpath "$(dirname "$0")/../../recordings")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  HOME="$work/home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_STATE_HOME= "$game" "$@" </dev/null >out 2>err; }
expect() {  # code, then the program's arguments
  local want=$1 status=0
  shift
  run "$@" || status=$?
  [ "$status" -eq "$want" ] || { echo "quentaro $*: exit code $status"; cat out err; exit 1; }
}

expect 0 --help
grep -q '^Usage: quentaro' out && grep -q 'QNTRHIGH.TXT' out && [ ! -s err ] ||
  { echo "--help wrote:"; cat out err; exit 1; }
expect 0 --version
grep -qE '^quentaro [0-9]+\.[0-9]+' out || { echo "--version wrote:"; cat out; exit 1; }
# --replays lists the table of the folder, without a display: no game has
# been played there, so no entry has one; a table that is no file is said.
mkdir "$work/fresh" "$work/odd" "$work/odd/QNTRHIGH.TXT"
expect 0 --dir "$work/fresh" --replays
[ "$(grep -c ' no recorded game$' out)" -eq 10 ] && [ ! -s err ] ||
  { echo "--replays wrote:"; cat out err; exit 1; }
expect 1 --dir "$work/odd" --replays
[ "$(wc -l <out)" -eq 1 ] && grep -q '^quentaro: QNTRHIGH.TXT' out ||
  { echo "--replays of a folder as the table wrote:"; cat out err; exit 1; }
# Entries with their games: the file, the game's length and the file's date;
# an entry whose file is gone, damaged or no file at all says why, and a pipe
# in its place is never waited on.
mkdir -p "$work/kept/replays"
cd "$work/kept"
printf 'ANNA    3   4500\r\nBOB     2   1200\r\nCAT     1    100\r\nDAN     1     50\r\n' >QNTRHIGH.TXT
kept=replays/game-20261201-101500-1.qrec gone=replays/game-20261201-101600-1.qrec
cut=replays/game-20261201-101700-1.qrec pipe=replays/game-20261201-101800-1.qrec
cp "$recordings/name_entry.qrec" "$kept"
head -c 60 "$kept" >"$cut"
mkfifo "$pipe"
TZ=UTC touch -d '2026-12-01 10:15' "$kept"
printf '%s\t%s\n' "${kept#replays/}" 'ANNA    3   4500' "${gone#replays/}" 'BOB     2   1200' \
  "${cut#replays/}" 'CAT     1    100' "${pipe#replays/}" 'DAN     1     50' >replays/index.txt
TZ=UTC expect 0 --dir . --replays
diff - <(head -n 5 out) <<EOF || { echo "--replays of kept games wrote that instead"; exit 1; }
 1  ANNA    3   4500  $kept  5:28  2026-12-01 10:15
 2  BOB     2   1200  $gone: No such file or directory
 3  CAT     1    100  $cut: damaged or truncated (its checksum does not match)
 4  DAN     1     50  $pipe: not a regular file
 5          0      0  no recorded game
EOF
[ ! -s err ] || { echo "--replays of kept games wrote on standard error:"; cat err; exit 1; }
cd "$work"

for bad in "--bogus" "--volume 500" "--scale huge" "--typematic-delay 600" "extra" \
  "--dir $work/absent" "--key Bogus=Left" "--volume" "--record $work/absent/run.qrec" \
  "--record $work"; do
  # shellcheck disable=SC2086
  expect 2 $bad
  [ ! -s out ] && [ "$(wc -l <err)" -eq 1 ] && grep -q '^quentaro: ' err ||
    { echo "quentaro $bad wrote:"; cat out err; exit 1; }
done

# A bad line in the settings file is a warning, and the game goes on (here to
# the missing display).
mkdir -p home/.config/quentaro
printf 'volume = 50\nvolume = loud\n[keys]\nLeft Shift = Ctrl\nBogus = Left\n' \
  >home/.config/quentaro/quentaro.conf
expect 1
conf="$work/home/.config/quentaro/quentaro.conf"
grep -qx "quentaro: $conf:2: bad value 'loud' for volume (0 to 100); using 50" err &&
  grep -qx "quentaro: $conf:5: no key is named 'Bogus'; ignored" err &&
  [ "$(grep -c "quentaro: $conf:" err)" -eq 2 ] ||
  { echo "with bad settings lines:"; cat err; exit 1; }

# --user-dir creates the player's folder on first start.
expect 1 --user-dir
[ -d home/.local/share/quentaro ] || { echo "--user-dir made no folder"; exit 1; }
echo "options ok"
