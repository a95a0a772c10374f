#!/usr/bin/env bash
# How fast `quentaro --export` makes the longest committed recording into a
# video on one core, to WebM and to MP4 at the default 960 lines: the run's
# own length over the time the export took, as the program reports it.
#   ../bench/export_bench.sh [CPU] [RECORDING]      (from the build directory)
set -euo pipefail
cpu=${1:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
recording=${2:-$here/tests/recordings/level_nine.qrec}
program=./quentaro
[ -x "$program" ] || { echo "export_bench: run it from the build directory" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-6s %10s %10s %10s %12s %10s\n' kind pictures 'run s' 'export s' 'x real time' 'MB'
for kind in webm mp4; do
  # "VIDEO: N pictures, S s of the run at WxH, made in T s (X times real time)"
  line=$(taskset -c "$cpu" "$program" --export "$recording" "$work/run.$kind")
  read -r pictures run took speed < <(sed -E \
    's/.*: ([0-9]+) pictures, ([0-9.]+) s of the run .* made in ([0-9.]+) s \(([0-9.]+) times.*/\1 \2 \3 \4/' \
    <<<"$line")
  megabytes=$(awk -v bytes="$(stat -c %s "$work/run.$kind")" 'BEGIN { printf "%.1f", bytes / 1e6 }')
  printf '%-6s %10s %10s %10s %12s %10s\n' "$kind" "$pictures" "$run" "$took" "$speed" "$megabytes"
done
