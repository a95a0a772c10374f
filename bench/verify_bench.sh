#!/usr/bin/env bash
# How fast `quentaro --verify` checks each committed recording, on one core:
# ticks a second (the median of RUNS runs, and the best), and its start-up:
# the time the program itself takes for the 2-tick recording (start-up,
# title and high-score screen) and the whole process from exec to exit.
#   ../bench/verify_bench.sh [RUNS] [CPU]      (from the build directory)
set -euo pipefail
runs=${1:-7}
cpu=${2:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
program=./quentaro
[ -x "$program" ] || { echo "verify_bench: run it from the build directory" >&2; exit 2; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-28s %8s %14s %14s\n' recording ticks 'median ticks/s' 'best ticks/s'
for recording in "$here"/tests/recordings/*.qrec; do
  rates=()
  for ((i = 0; i < runs; ++i)); do
    line=$(taskset -c "$cpu" "$program" --verify "$recording")
    # "...: the same run: N ticks in S s, R ticks per second"
    ticks=$(sed -E 's/.* ([0-9]+) ticks in .*/\1/' <<<"$line")
    rates+=("$(sed -E 's/.*, ([0-9]+) ticks per second/\1/' <<<"$line")")
  done
  printf '%-28s %8s %14s %14s\n' "$(basename "$recording")" "$ticks" \
    "$(printf '%s\n' "${rates[@]}" | median)" "$(printf '%s\n' "${rates[@]}" | sort -g | tail -1)"
done

short="$here/tests/recordings/high_scores_left_open.qrec"
inside=() whole=()
for ((i = 0; i < runs; ++i)); do
  start=$(date +%s%N)
  line=$(taskset -c "$cpu" "$program" --verify "$short")
  whole+=("$((($(date +%s%N) - start) / 1000))")
  inside+=("$(sed -E 's/.* ticks in ([0-9.]+) s.*/\1/' <<<"$line" | awk '{ print $1 * 1e6 }')")
done
echo "start-up, median of $runs: $(printf '%s\n' "${inside[@]}" | median) us in the program" \
  "(start, title, high-score screen), $(printf '%s\n' "${whole[@]}" | median) us exec to exit"
