#!/usr/bin/env bash
# The Windows tests, under Wine: the test-host suite and the Windows files'
# tests cross-built as Windows programs (CTest runs each under Wine), and
# every committed recording played back with quentaro.exe. Needs
# ./build.sh windows first (its libraries and quentaro.exe).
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
