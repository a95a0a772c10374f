#!/usr/bin/env bash
# The Windows tests, under Wine: the test-host suite and the Windows files'
# tests cross-built as Windows programs (CTest runs each under Wine), every
# committed recording played back with quentaro.exe, its text in a console
# (console.sh), and the game from the zip in a real window on a virtual X
# display (e2e.sh). Needs ./build.sh windows first (its libraries,
# quentaro.exe and the zip).
#   tests/windows/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/windows/wine.sh
trap stop_wine EXIT
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
cmake -S . -B build-windows-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64.cmake -DQUENTARO_WINDOWS_DEPS="$PWD/build-windows/deps/prefix" \
  -DQUENTARO_HOST_TOOLS="$PWD/build-windows/host-tools" >/dev/null
cmake --build build-windows-tests -j "$jobs"
ctest --test-dir build-windows-tests --output-on-failure -j "$jobs"
tests/windows/verify_recordings.sh build-windows/quentaro.exe
tests/windows/console.sh build-windows/quentaro.exe
version=$(sed -n 's/^project(quentaro VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
tests/windows/e2e.sh "build-windows/quentaro-$version-windows-x64.zip" \
  build-windows-tests/tests/final_screen.exe build-windows-tests/tests/windows/measure_tone.exe \
  build-windows-tests/tests/windows/scaled_screen.exe build-windows-tests/tests/windows/host_probe.exe
