#!/usr/bin/env bash
# How fast `quentaro --verify` checks each committed recording, on one core:
# ticks a second (the median of RUNS runs, and the best), and its start-up:
# the time the program itself takes for the 2-tick recording (start-up,
# title and high-score screen) and the whole process from its start to its
# end, beside --version and /bin/true.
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
inside=()
for ((i = 0; i < runs; ++i)); do
  line=$(taskset -c "$cpu" "$program" --verify "$short")
  # The ticks over their rate: the seconds it prints are rounded to a millisecond.
  inside+=("$(sed -E 's/.* ([0-9]+) ticks in .*, ([0-9]+) ticks per second/\1 \2/' <<<"$line" |
    awk '{ printf "%.0f", $1 / $2 * 1e6 }')")
done
# The whole process, from its start to its end as the process that starts
# it and waits for it sees them (Python's subprocess, which starts a program
# as posix_spawn does), pinned, beside a process that does nothing: the
# floor of any program here.
wall() {  # RUNS COMMAND...: each run's microseconds, one a line
  python3 - "$cpu" "$@" <<'PYTHON'
import os, subprocess, sys, time
os.sched_setaffinity(0, {int(sys.argv[1])})
for _ in range(int(sys.argv[2])):
    start = time.perf_counter_ns()
    subprocess.run(sys.argv[3:], stdout=subprocess.DEVNULL, check=True)
    print((time.perf_counter_ns() - start) // 1000)
PYTHON
}
echo "start-up, median of $runs: $(printf '%s\n' "${inside[@]}" | median) us in the program" \
  "(start, title, high-score screen), $(wall "$((runs * 5))" "$program" --verify "$short" | median) us" \
  "start to end; $(wall "$((runs * 5))" "$program" --version | median) us for --version," \
  "$(wall "$((runs * 5))" /bin/true | median) us for /bin/true"
