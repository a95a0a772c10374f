#!/usr/bin/env bash
# A game on the desktop with score_server set reaches the shared table: the
# game behind its new entry is sent in the background, the table lists it
# and the run the server keeps is the run the game played (it checks out
# here); with no score server set, nothing is kept to be sent.
#   tests/sdl/e2e/shared_table.sh build/quentaro build/quentaro-server DATA_DIR
game=$(realpath "$1")
server=$(realpath "$2")
table=$(realpath "$3")/QNTRHIGH.TXT
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1600x1200

cd "$work"
"$server" --db scores.sqlite --port 0 >server.out 2>server.err &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; cleanup' EXIT
wait_for_line server.out "http://" 10
url=$(grep -o 'http://[0-9.:]*' server.out)

# A table whose tenth score is below any game's, so that this game enters it.
play() {  # NAME [OPTIONS...]
  local name=$1
  shift
  mkdir -p "$name" && sed '$ s/ *[0-9]*\r$/    -1\r/' "$table" >"$name/QNTRHIGH.TXT"
  SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work" "$game" --dir "$name" "$@" >out 2>err &
  probe_pid=$!
  focus_window
  sleep 1
  xdotool key 4
  sleep 1.5
  xdotool key Escape
  sleep 6  # GAME OVER and its tune
  xdotool type --delay 150 "$name"
  xdotool key Return
}

play DESK --score-server "$url"
for _ in $(seq 100); do
  curl -s "$url/api/table" | grep -q '"name":"DESK"' && break
  sleep 0.1
done
curl -s "$url/api/table" | grep -q '"name":"DESK","score":0,"level":1,"rank":1' ||
  { echo "the game is not on the shared table:"; curl -s "$url/api/table"; cat server.err; exit 1; }
sleep 0.5
timeout 20 xwd -silent -id "$window" >noted.xwd
/usr/bin/convert noted.xwd "${E2E_PICTURE:-noted.png}"
xdotool key space
sleep 1
xdotool key 5
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
probe_pid=
[ -z "$(ls -A DESK/unsent)" ] || { echo "a sent run is still waiting in unsent/"; exit 1; }
curl -s -o stored.qrec "$url/api/runs/1.qrec"
"$game" --verify stored.qrec >/dev/null || { echo "the stored run does not check out"; exit 1; }

play NOBODY
sleep 1
xdotool key space
sleep 1
xdotool key 5
timeout 20 tail --pid="$probe_pid" -f /dev/null || { echo "the game did not end"; exit 1; }
probe_pid=
[ ! -e NOBODY/unsent ] || { echo "a game with no score server kept a run to send"; exit 1; }
[ "$(curl -s "$url/api/table" | grep -o '"name"' | wc -l)" -eq 1 ] ||
  { echo "a game with no score server reached the table"; exit 1; }
echo "shared table from the desktop: ok"
