#!/usr/bin/env bash
# How much memory `quentaro --verify` takes for a recording at the size cap
# (64 MB) made of one part only, each item as small as the file lets it be
# (tiny-files: more files than a recording holds, which it refuses):
# its peak resident size, the same for a short committed recording (what
# the program takes whatever it plays), and what the big file adds for each
# byte of it.
#   ../bench/recording_memory.sh [MB]      (from the build directory)
set -euo pipefail
mb=${1:-64}
here=$(cd "$(dirname "$0")/.." && pwd)
program=./quentaro
maker=./bench/largest_recording
[ -x "$program" ] && [ -x "$maker" ] || {
  echo "recording_memory: run it from the build directory, with the benchmarks built" >&2
  exit 2
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

peak() { # peak resident KB of --verify FILE (it may well end in a divergence)
  /usr/bin/time -f '%M' -o "$scratch/peak" "$program" --verify "$1" >/dev/null 2>&1 || true
  tail -1 "$scratch/peak"
}

base=$(peak "$here/tests/recordings/high_scores_left_open.qrec")
printf '%-12s %10s %12s %14s\n' part 'file KB' 'peak KB' 'added / file'
printf '%-12s %10s %12s %14s\n' '(short run)' - "$base" -
for part in keystrokes files tiny-files looks checkpoints; do
  "$maker" "$part" "$scratch/$part.qrec" "$mb"
  size=$(($(stat -c %s "$scratch/$part.qrec") / 1024))
  kb=$(peak "$scratch/$part.qrec")
  printf '%-12s %10s %12s %14s\n' "$part" "$size" "$kb" \
    "$(awk -v p="$kb" -v b="$base" -v s="$size" 'BEGIN { printf "%.2f", (p - b) / s }')"
  rm -f "$scratch/$part.qrec"
done
