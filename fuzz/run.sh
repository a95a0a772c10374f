#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UBSan and leak
# checking on) and runs every target at once, each on a scratch copy of its
# seed corpus in fuzz/corpus/NAME, for 60 seconds or as the options say.
#
#   fuzz/run.sh                        60 s each
#   fuzz/run.sh -max_total_time=600    any libFuzzer options, for every target
#   FUZZ_TARGETS="high_score_file" fuzz/run.sh -runs=10000000
#
# Fails when a target crashes, leaks, hangs for a second or its sanitizers
# report anything; the crashing input is left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Absolute paths: a target may change its current directory.
build=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(-max_total_time=60)
targets=${FUZZ_TARGETS:-$(ls fuzz/corpus)}

mkdir -p "$build/artifacts" "$build/logs"
names=()
for target in $targets; do names+=("${target}_fuzz"); done
if ! {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DQUENTARO_FUZZ=ON -DQUENTARO_DESKTOP=OFF -DBUILD_TESTING=OFF &&
    cmake --build "$build" -j "${FUZZ_JOBS:-6}" --target "${names[@]}"
} >"$build/logs/build.log" 2>&1; then
  cat "$build/logs/build.log" >&2
  exit 1
fi

declare -A pids
for target in $targets; do
  work=$(mktemp -d)
  seeds=("$PWD/fuzz/corpus/$target")
  # The fonts the build makes are seeds too.
  [ "$target" != stroked_font ] || seeds+=("$build/data")
  (
    QUENTARO_FUZZ_SLOWEST="$build/artifacts/$target-slowest" \
      "$build/fuzz/${target}_fuzz" "${options[@]}" -timeout=1 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$work" "${seeds[@]}" >"$build/logs/$target.log" 2>&1
    status=$?
    rm -rf "$work"
    exit $status
  ) &
  pids[$target]=$!
done

failed=0
for target in $targets; do
  log=$build/logs/$target.log
  if wait "${pids[$target]}"; then
    # The slowest input of the run, timed again on its own (ten times, the
    # slowest of them).
    again=$("$build/fuzz/${target}_fuzz" -runs=10 "$build/artifacts/$target-slowest" 2>&1 |
      sed -n 's/^slowest input: \([0-9.]*\) ms.*/\1/p')
    echo "fuzz $target: $(awk '/^stat::number_of_executed_units/ {print $2}' "$log") executions," \
      "peak $(awk '/^stat::peak_rss_mb/ {print $2}' "$log") MB;" \
      "$(sed -n 's/^slowest input: //p' "$log"); that input again: $again ms"
    # A submitted run is a whole game played again: up to a second.
    most=10
    [ "$target" != submission ] || most=1000
    if awk -v ms="$again" -v most="$most" 'BEGIN { exit !(ms > most) }'; then
      echo "fuzz $target: an input takes more than $most ms: $build/artifacts/$target-slowest" >&2
      failed=1
    fi
  else
    echo "fuzz $target FAILED:" >&2
    tail -n 60 "$build/logs/$target.log" >&2
    failed=1
  fi
done
exit $failed
