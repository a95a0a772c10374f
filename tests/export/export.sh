#!/usr/bin/env bash
# quentaro --export as a player runs it, into the places an attacker or an
# accident leaves: the video is made whole or not at all, an existing file
# is replaced and never written through, a folder, a device, a pipe or a
# link to one are refused at once, and so is the recording itself; a damaged
# recording makes no file, and Ctrl+C leaves nothing behind.
set -euo pipefail
game=$(realpath "$1")
recordings=$(realpath "$2")
work=$(mktemp -d)
export_pid=""
trap '[ -z "$export_pid" ] || kill -9 "$export_pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
run="menus.qrec"
cp "$recordings/menus.qrec" "$run"
expect() {  # code, then the arguments after --export
  local want=$1 status=0
  shift
  timeout 60 "$game" --export-height 240 --export "$@" </dev/null >out 2>err || status=$?
  [ "$status" -eq "$want" ] || { echo "--export $*: exit code $status"; cat out err; exit 1; }
}
# Nothing in the folder but what the test put there and `made`.
only() {
  local extra
  extra=$(ls -A | grep -vxE "menus.qrec|out|err|$1" || true)
  [ -z "$extra" ] || { echo "left behind: $extra"; exit 1; }
}

expect 0 "$run" clip.webm
grep -q '^clip.webm: .* pictures, 11.330 s of the run at 320x240' out || { cat out err; exit 1; }
[ -f clip.webm ] && [ "$(head -c 4 clip.webm | od -An -tx1 | tr -d ' ')" = 1a45dfa3 ] ||
  { echo "no WebM made"; exit 1; }
only clip.webm

echo old >clip.mp4
expect 0 "$run" clip.mp4
[ "$(head -c 8 clip.mp4 | tail -c 4)" = ftyp ] || { echo "clip.mp4 was not replaced"; exit 1; }
rm clip.webm clip.mp4

# A link someone planted is replaced, never followed: neither a file
# elsewhere nor a missing one is written.
mkdir elsewhere
echo mine >elsewhere/victim
ln -s elsewhere/victim taken.webm
ln -s elsewhere/planted.webm dangling.webm
expect 0 "$run" taken.webm
expect 0 "$run" dangling.webm
[ "$(cat elsewhere/victim)" = mine ] && [ ! -e elsewhere/planted.webm ] &&
  [ -f taken.webm ] && [ ! -L taken.webm ] && [ ! -L dangling.webm ] ||
  { echo "a link was written through"; exit 1; }
rm -r elsewhere taken.webm dangling.webm

# Refused before anything is made: one line, code 2.
mkdir folder.webm
mkfifo pipe.webm
ln -s /dev/null null.webm
cp "$run" recording.webm
for target in folder.webm pipe.webm null.webm absent/clip.webm clip.avi recording.webm; do
  from=$run
  [ "$target" != recording.webm ] || from=recording.webm
  expect 2 "$from" "$target"
  [ ! -s out ] && [ "$(wc -l <err)" -eq 1 ] && grep -q '^quentaro: cannot export into ' err ||
    { echo "--export into $target wrote:"; cat out err; exit 1; }
done
[ -d folder.webm ] && [ -p pipe.webm ] && [ -L null.webm ] && cmp -s "$run" recording.webm ||
  { echo "a target was touched"; exit 1; }
rm -r folder.webm pipe.webm null.webm recording.webm

# Recordings that cannot be played make no file: cut short, a pipe, endless.
head -c 200 "$run" >short.qrec
mkfifo pipe.qrec
for bad in short.qrec pipe.qrec /dev/zero; do
  expect 1 "$bad" clip.webm
  [ "$(wc -l <err)" -eq 1 ] || { echo "--export $bad wrote:"; cat out err; exit 1; }
done
rm short.qrec pipe.qrec
only ""

# The options: a height that is no even number in range, a video without a
# recording, the export beside another recorded game's option.
for bad in "--export-height 241" "--export-height 100" "--export $run" "--verify $run"; do
  status=0
  # shellcheck disable=SC2086
  "$game" --export "$run" clip.webm $bad </dev/null >out 2>err || status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <err)" -eq 1 ] || { echo "$bad: $status"; cat out err; exit 1; }
done

# A disk that fills up halfway (here a limit on a file's size): no file.
status=0
(ulimit -f 20 && trap '' XFSZ && exec "$game" --export-height 240 --export "$run" clip.webm) \
  </dev/null >out 2>err || status=$?
[ "$status" -eq 2 ] && grep -q 'too large' err || { echo "a full disk: $status"; cat out err; exit 1; }
only ""

# A game without quentaro-export beside it says so.
mkdir alone
cp "$game" alone/quentaro
expect_alone=0
alone/quentaro --export "$run" clip.webm </dev/null >out 2>err || expect_alone=$?
[ "$expect_alone" -eq 2 ] && grep -q '^quentaro: cannot export: .*quentaro-export' err ||
  { echo "without quentaro-export: $expect_alone"; cat out err; exit 1; }
rm -r alone
only ""

# Interrupted halfway: no video, and nothing beside it.
"$game" --export "$recordings/level_nine.qrec" long.mp4 </dev/null >out 2>err &
export_pid=$!
for _ in $(seq 100); do
  [ -n "$(ls -A | grep '^long\.mp4\.' || true)" ] && break
  sleep 0.1
done
kill -INT $export_pid
for _ in $(seq 200); do
  kill -0 $export_pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $export_pid 2>/dev/null && { echo "Ctrl+C did not end the export"; exit 1; }
status=0
wait $export_pid || status=$?
export_pid=""
[ "$status" -eq 2 ] && grep -q 'interrupted' err || { echo "interrupted: $status"; cat out err; exit 1; }
only ""
echo "export ok"
