#!/usr/bin/env bash
# What the sound costs while the game runs on a real sound server: the CPU
# (percent of a core) and the wake-ups a second (context switches of all
# threads) of the game and of a PulseAudio of the benchmark's own with a
# null sink, over SECONDS at the title, in play at levels 1 and 9, and
# paused. Needs pulseaudio, xdotool and Xvfb:
#   ../bench/sdl/audio_server.sh [SECONDS]      (from the build directory)
set -euo pipefail
seconds=${1:-10}
here=$(cd "$(dirname "$0")" && pwd)
program=$PWD/quentaro
[ -x "$program" ] || { echo "audio_server: run it from the build directory" >&2; exit 2; }
command -v pulseaudio >/dev/null || { echo "audio_server: needs pulseaudio" >&2; exit 2; }
source "$here/../../tests/sdl/e2e/xvfb.sh"
start_xvfb

# The sound server: only this benchmark's, on a socket in its own folder.
export PULSE_RUNTIME_PATH="$work/pulse" PULSE_SERVER="unix:$work/pulse/native"
mkdir -p "$PULSE_RUNTIME_PATH"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$work/pulse.log" \
  -L module-null-sink -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
  2>>"$work/pulse.log" &
pulse_pid=$!
probe_pid=$pulse_pid  # stopped with the display
for _ in $(seq 50); do [ -S "$work/pulse/native" ] && break; sleep 0.1; done

mkdir -p "$work/run"
start_game() {
  [ -z "${game_pid:-}" ] || { kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; }
  "$program" --dir "$work/run" >/dev/null 2>&1 &
  game_pid=$!
  wm_pid=$game_pid
  window=$(xdotool search --sync --name '^QUENTARO$' | tail -n1)
  sleep 2
}
key() { xdotool key --window "$window" "$@"; sleep 0.5; }

# CPU (percent of a core) and context switches a second of process $1 and
# every thread it has or starts meanwhile, over the measure.
sample() { perf stat -x, -e task-clock,context-switches -p "$1" -- sleep "$seconds" 2>&1 |
  awk -F, -v s="$seconds" '/task-clock/ { c = $1 / 10 / s } /context-switches/ { w = $1 / s }
    END { printf "%5.1f%% CPU %6.0f wake-ups/s", c, w }'; }

measure() {  # WHAT
  local game server
  sample "$game_pid" >"$work/game" &
  sample "$pulse_pid" >"$work/server"
  wait $!
  printf '%-10s game %s   server %s\n' "$1" "$(cat "$work/game")" "$(cat "$work/server")"
}

start_game
measure title
key 4
measure level-1
start_game
key 2
key 9
key 4
measure level-9
key Pause
measure paused
