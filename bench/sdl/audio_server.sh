#!/usr/bin/env bash
# What the sound costs while the game runs on a real sound server: the CPU
# (percent of a core) and the wake-ups a second (context switches of all
# threads) of the game and of a sound server of the benchmark's own with a
# null sink, over SECONDS at the title, in play at levels 1 and 9, and
# paused; then the same server beside the peer game at its menu, when it is
# installed. SERVER is pulseaudio (the default) or pipewire (pipewire,
# wireplumber and pipewire-pulse on a D-Bus of their own, counted together;
# the game reaches it through its PulseAudio protocol as SDL does by
# default). Last, the speaker's latency on that server: from a Sound to its
# sample in the buffer handed to the server, in play and for clicks after the
# sound device has rested (bench/sdl/sdl_host_bench; the server's own
# buffering, a buffer of 10 ms, comes on top). The game's figure is split:
# its main thread, and the rest (the sound library's threads); and SDL's
# stream alone, fed silence (bench/sdl/sdl_bare_stream), is measured with
# the server, as the floor of what the speaker's stream costs. Needs the server, perf,
# xdotool and Xvfb:
#   ../bench/sdl/audio_server.sh [SECONDS] [SERVER]     (from the build directory)
set -euo pipefail
seconds=${1:-10}
server=${2:-pulseaudio}
here=$(cd "$(dirname "$0")" && pwd)
program=$PWD/quentaro
peer=/usr/games/lbreakout2
[ -x "$program" ] || { echo "audio_server: run it from the build directory" >&2; exit 2; }
case $server in
  pulseaudio) needs=(pulseaudio) ;;
  pipewire) needs=(pipewire wireplumber pipewire-pulse pactl dbus-daemon) ;;
  *) echo "audio_server: SERVER is pulseaudio or pipewire" >&2; exit 2 ;;
esac
for command in "${needs[@]}" perf xdotool; do
  command -v "$command" >/dev/null || { echo "audio_server: needs $command" >&2; exit 2; }
done
source "$here/../../tests/sdl/e2e/xvfb.sh"
start_xvfb

# The sound server: only this benchmark's, on sockets in its own folder. Its
# processes are stopped with the display (wm_pid, probe_pid) and below.
server_pids=()
stop_server() { [ ${#server_pids[@]} -eq 0 ] || kill "${server_pids[@]}" 2>/dev/null || true; }
trap 'stop_server; cleanup' EXIT
wait_for_socket() { for _ in $(seq 100); do [ -S "$1" ] && return 0; sleep 0.1; done; echo "no $1" >&2; exit 1; }
export PULSE_SERVER="unix:$work/pulse/native"
if [ "$server" = pulseaudio ]; then
  export PULSE_RUNTIME_PATH="$work/pulse"
  mkdir -p "$PULSE_RUNTIME_PATH"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target=file:"$work/server.log" -L module-null-sink \
    -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
    2>>"$work/server.log" &
  server_pids+=($!)
  wait_for_socket "$work/pulse/native"
else
  export XDG_RUNTIME_DIR="$work"
  dbus-daemon --session --fork --address="unix:path=$work/bus" --print-pid=1 >"$work/bus.pid"
  server_pids+=("$(cat "$work/bus.pid")")
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
  pipewire >"$work/server.log" 2>&1 &
  server_pids+=($!)
  wait_for_socket "$work/pipewire-0"
  wireplumber >>"$work/server.log" 2>&1 &
  server_pids+=($!)
  pipewire-pulse >>"$work/server.log" 2>&1 &
  server_pids+=($!)
  wait_for_socket "$work/pulse/native"
  pactl load-module module-null-sink sink_name=null >/dev/null
  sleep 1  # the session manager takes the new sink in
  pactl set-default-sink null
fi
# The server's processes, without the D-Bus it was given.
first=0
[ "$server" = pulseaudio ] || first=1
counted=$(IFS=,; echo "${server_pids[*]:$first}")

mkdir -p "$work/run"
start() {  # TITLE COMMAND ...: the program measured, its window found by its title
  local title=$1
  shift
  [ -z "${game_pid:-}" ] || { kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; }
  "$@" >/dev/null 2>&1 &
  game_pid=$!
  probe_pid=$game_pid
  window=$(timeout 20 xdotool search --sync --name "$title" | tail -n1)
  sleep 2
}
key() { xdotool key --window "$window" "$@"; sleep 0.5; }

# CPU (percent of a core) and context switches a second of the processes $1
# (a comma-separated list) and every thread they have or start meanwhile,
# over the measure.
sample() { perf stat -x, -e task-clock,context-switches -p "$1" -- sleep "$seconds" 2>&1 |
  awk -F, -v s="$seconds" '/task-clock/ { c = $1 / 10 / s } /context-switches/ { w = $1 / s }
    END { printf "%5.1f%% CPU %6.0f wake-ups/s", c, w }'; }
# The same of the game, and the part of it its main thread took (the game,
# its window and its waits); its other threads are the sound library's and
# the speaker's keeper.
sample_game() { perf stat -x, --per-thread -e task-clock,context-switches -p "$1" -- sleep "$seconds" 2>&1 |
  awk -F, -v s="$seconds" -v main="$1" '
    { n = split($1, part, "-"); own = part[n] == main; v = $2 + 0 }
    /task-clock/ { c += v; if (own) m += v } /context-switches/ { w += v; if (own) mw += v }
    END { printf "%5.1f%% CPU %6.0f wake-ups/s (main thread %4.1f%%, %4.0f/s)", c / 10 / s, w / s, m / 10 / s, mw / s }'; }

measure() {  # WHAT
  sample_game "$game_pid" >"$work/game" &
  sample "$counted" >"$work/server"
  wait $!
  printf '%-10s game %s   %s %s\n' "$1" "$(cat "$work/game")" "$server" "$(cat "$work/server")"
}

echo "$server, a null sink, ${seconds} s each"
start "^QUENTARO$" "$program" --dir "$work/run"
measure title
key 4
measure level-1
start "^QUENTARO$" "$program" --dir "$work/run"
key 2
key 9
key 4
measure level-9
key Pause
measure paused
if [ -x "$peer" ]; then
  # The peer's settings and scores stay the benchmark's.
  mkdir -p "$work/peer"
  start "^LBreakout2" env HOME="$work/peer" "$peer"
  measure peer-menu
fi
[ -z "${game_pid:-}" ] || { kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; }
game_pid=
# The floor: SDL's stream by itself, fed silence, on the driver the game
# takes for this server.
driver=
[ "$server" = pulseaudio ] || driver=pipewire
env ${driver:+SDL_AUDIODRIVER=$driver} bench/sdl/sdl_bare_stream "$seconds" >"$work/bare" &
sleep 1
sample "$counted" >"$work/server"
wait $!
printf '%-10s bare %s   %s %s\n' "sdl-stream" "$(cat "$work/bare")" "$server" "$(cat "$work/server")"
bench/sdl/sdl_host_bench 1 2>&1 | tail -5
