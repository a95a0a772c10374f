#!/usr/bin/env bash
# The Windows game under Wine beside the Linux one, on one virtual X display
# of their own, one after the other, each measured from outside in the same
# way (window_bench: processor at the title and in play at levels 1 and 9,
# key to picture at the title, the tick period), then each figure of the
# Windows one over the Linux one's. The processor time counted is the game's,
# the X server's, and under Wine also Wine's own (its server, its desktop and
# services). Both play their sound into a file (SDL's disk driver).
# Beside them, the floor: the same figures of bare_window (the least an SDL
# program does to be the game's window and sound) built for each, and the
# processor time Wine's own processes take with no program running.
#   bench/windows/wine_vs_linux.sh build/bench/windows/window_bench build/quentaro \
#     build-windows/quentaro.exe [seconds of each measure, default 10] [title keys, default 30] \
#     [bare_window for Linux, default beside window_bench] \
#     [bare_window.exe, default build-windows-tests/bench/windows/bare_window.exe]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=$(realpath -e "$1")
linux=$(realpath -e "$2")
windows=$(realpath -e "$3")
seconds=${4:-10}
keys=${5:-30}
bare_linux=${6:-$(dirname "$bench")/bare_window}
bare_windows=${7:-$root/build-windows-tests/bench/windows/bare_window.exe}
for bare in "$bare_linux" "$bare_windows"; do
  [ -x "$bare" ] || { echo "no $bare: cmake --build <its build folder> --target bare_window"; exit 2; }
done
bare_linux=$(realpath "$bare_linux")
bare_windows=$(realpath "$bare_windows")
cd "$root"
# Everything started from here on is counted: the X server, the game, Wine.
export QUENTARO_BENCH=1
source tests/sdl/e2e/xvfb.sh
start_xvfb 1600x1200

run() {  # NAME COMMAND...: the game started in a folder of its own, measured
  local name=$1
  shift
  mkdir -p "$work/$name"
  (cd "$work/$name" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name/speaker.raw" \
    "$@" --dir . --scale integer >"$work/$name/out" 2>"$work/$name/err") &
  probe_pid=$!
  env -u QUENTARO_BENCH QUENTARO_BENCH_PROGRAM="$(basename "${@: -1}")" "$bench" "$seconds" "$keys" |
    tee "$work/$name.txt"
  timeout 20 tail --pid="$probe_pid" -f /dev/null || kill "$probe_pid"
  wait "$probe_pid" 2>/dev/null || true
  probe_pid=
}

echo "Linux: $linux"
run linux "$linux"
echo "Linux, bare window: $bare_linux"
run linux-bare "$bare_linux"
# Wine only now, so that none of it runs while the Linux game is measured.
cd "$root"
source tests/windows/wine.sh
trap 'stop_wine; cleanup' EXIT
echo "Wine with no program, once its start-up is over:"
sleep 5
env -u QUENTARO_BENCH "$bench" alone "$seconds" | tee "$work/wine.txt"
echo "Windows under $("$WINE" --version): $windows"
run windows "$WINE" "$windows"
echo "Windows, bare window: $bare_windows"
run windows-bare "$WINE" "$bare_windows"

figures() { sed -n 's/^= //p' "$work/$1.txt" | sort; }
echo
printf '%-60s %8s %8s %6s | %8s %8s %6s\n' "" Linux Windows ratio "bare" "bare" ratio
join -t$'\t' <(figures linux) <(figures windows) | join -t$'\t' - <(figures linux-bare) |
  join -t$'\t' - <(figures windows-bare) |
  awk -F'\t' '{ printf "%-60s %8.2f %8.2f %6.2f | %8.2f %8.2f %6.2f\n", $1, $2, $3,
    ($2 > 0 ? $3 / $2 : 0), $4, $5, ($4 > 0 ? $5 / $4 : 0) }'
printf '%-60s %17.2f\n' "Wine's own processes with no program: % of a core" \
  "$(figures wine | cut -f2)"
