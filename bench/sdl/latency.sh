#!/usr/bin/env bash
# Runs sdl_latency under a virtual X server of its own, in a scratch
# directory, with SDL's disk audio driver as the sound device:
#   bench/sdl/latency.sh build/bench/sdl/sdl_latency [its arguments]
bench=$(realpath "$1")
shift
source "$(dirname "$0")/../../tests/sdl/e2e/xvfb.sh"
start_xvfb 1600x1200
cd "$work"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$bench" "$@"
