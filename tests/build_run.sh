#!/usr/bin/env bash
# `./build.sh run` builds the game's target alone, and that target needs
# nothing of the tests, the benchmarks or the test host: the window opens
# after the game and its data are built, not the whole suite.
set -euo pipefail
source=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -q -- '\[ "$what" = test \] || targets=(--target quentaro)' "$source/build.sh" ||
  { echo "build.sh run builds more than the game"; exit 1; }
cmake -S "$source" -B "$work" -DCMAKE_BUILD_TYPE=RelWithDebInfo "--graphviz=$work/g/deps.dot" \
  >/dev/null
needs=$(grep -o 'label = "[^"]*"' "$work/g/deps.dot.quentaro" | cut -d'"' -f2 | sort -u)
echo "quentaro needs:" $needs
echo "$needs" | grep -qx quentaro_game || { echo "the graph has not the game in it"; exit 1; }
if echo "$needs" | grep -iE 'gtest|test|bench|card|autopilot|recorded_games|save_loop'; then
  echo "building the game builds the above too"
  exit 1
fi
