#!/usr/bin/env bash
# From a program's start to its finished first screen, seen from the X server
# (bench/sdl/startup), as root and as an ordinary user (nobody), for the game,
# for the least an SDL2 program does to show a picture of the same size (SDL
# linked, and loaded at run time as the game loads it), and for the peer
# game when it is installed. Every program starts once unmeasured first, so
# what it keeps between runs (X11's compose table, for a user) is kept.
#   bench/sdl/startup.sh [BUILD] [RUNS]     (BUILD defaults to build, RUNS to 11)
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-11}
peer=/usr/games/lbreakout2
watch="$build/bench/sdl/startup"
[ -x "$watch" ] || { echo "no $watch: build the benchmarks first"; exit 2; }

work=$(mktemp -d)
cleanup() {
  [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset SDL_VIDEODRIVER SDL_FRAMEBUFFER_ACCELERATION XDG_CACHE_HOME XDG_CONFIG_HOME XDG_STATE_HOME \
  XDG_DATA_HOME XCOMPOSECACHE

# Each as it would start on a desktop: a home of its own, nothing set for it.
measure() {  # WHO TITLE COMMAND [ARG ...]
  local who=$1 title=$2 home="$work/home-$1-$RANDOM"
  shift 2
  mkdir -p "$home/scores"
  local as=()
  if [ "$who" = user ]; then
    chown -R 65534:65534 "$home"
    [ "$(id -u)" -ne 0 ] || as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  echo "== as $who: $*"
  (cd "$home/scores" && HOME="$home" "${as[@]}" "$watch" 1 "$title" "$@" >/dev/null 2>&1)
  (cd "$home/scores" && HOME="$home" "${as[@]}" "$watch" "$runs" "$title" "$@" 2>>"$work/stderr" | tail -n +2)
}

uptime
for who in root user; do
  [ "$who" = root ] || [ "$(id -u)" -eq 0 ] || continue
  measure "$who" QUENTARO "$build/quentaro" --dir .
  measure "$who" "BARE SDL2" "$build/bench/sdl/first_picture_linked"
  measure "$who" "BARE SDL2" "$build/bench/sdl/first_picture_loaded"
  [ ! -x "$peer" ] || measure "$who" LBreakout2 "$peer"
done
uptime
