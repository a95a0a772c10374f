# Sourced by e2e.sh, on its display and in its Wine, with its helpers:
#   - the desktop host built for Windows (host_probe) gives the codes ReadKey
#     gives on Linux: the keys as DOS codes, a held key repeats half a second after the press and
#     then 10.9 times a second; a virtual game controller's A is Space, its
#     D-pad and left stick the arrows, a shoulder button held Ctrl, Start Esc,
#     a button held repeats, and a shoulder button let go during a pause is
#     not held after it;
#   - the game's own keys follow %APPDATA%\quentaro\quentaro.conf: remapped
#     (E plays as Esc, A types B, Z is the left arrow that takes a letter back
#     in the name, X is Space), and held, repeating after typematic_delay at
#     typematic_rate.

probe_codes() {  # the codes host_probe has printed, one a line
  tr -d '\r' <"$work/out"
}

wait_for_code() {  # CODE: host_probe has printed CODE on a line of its own
  for _ in $(seq 200); do
    probe_codes | grep -qx -- "$1" && return 0
    sleep 0.1
  done
  echo "host_probe printed no $1:"
  probe_codes
  exit 1
}

"$WINE" "$host_probe" keys >"$work/out" 2>"$work/err" &
probe_pid=$!
wait_for_code ready
focus_window
# Right arrow, Ctrl+Left, Shift+a, a, Esc, Enter, F1, Shift+F1, Backspace,
# keypad 4 without Num Lock, then 1 to mark the end.
xdotool key --delay 30 Right ctrl+Left shift+a a Escape Return F1 shift+F1 BackSpace KP_Left 1
wait_for_code 49
probe_codes | tr '\n' ' ' | grep -qx 'ready 0 77 0 115 65 97 27 13 0 59 0 84 8 0 75 49 ' ||
  { echo "codes read under Wine:"; probe_codes; exit 1; }
# Held for 1.1 s: the press and 7 repeats (at 0.5 s, 0.59 s ... 1.05 s).
before=$(probe_codes | wc -l)
xdotool keydown Right sleep 1.1 keyup Right key 2
wait_for_code 50
rights=$(probe_codes | tail -n +$((before + 1)) | grep -c '^77$' || true)
echo "Right held 1.1 s: $rights keystrokes"
[ "$rights" -ge 7 ] && [ "$rights" -le 9 ] || { echo "expected 7 to 9"; exit 1; }
xdotool key alt+F4
expect_exit "Alt+F4 of host_probe keys"

"$WINE" "$host_probe" pad >"$work/out" 2>"$work/err" &
probe_pid=$!
wait_for_code ready
expect_exit "host_probe pad"
# Line by line: A; D-pad right, shoulder and D-pad left; the stick left and
# Start; D-pad right held about 1.07 s; after the pause, D-pad right alone.
probe_codes | sed 's/ *$//' >"$work/pad"
sed -n '2,4p;6p' "$work/pad" | diff - <(printf '32\n0 77 0 115\n0 75 27\n0 77\n') >/dev/null ||
  { echo "a game controller's codes under Wine:"; cat "$work/pad"; exit 1; }
rights=$(sed -n 5p "$work/pad" | grep -o '77' | wc -l)
echo "D-pad right held 1 s: $rights keystrokes"
[ "$rights" -ge 7 ] && [ "$rights" -le 9 ] || { echo "expected 7 to 9"; exit 1; }
echo "host_probe's keys, repeats and game controller ok"

# A played game ended with E, and a name of a typed c, a held for 1.75 s (its
# press and two repeats, at 1 s and 1.5 s: "bbb"; the default repeat would
# fill the name), d, e (Esc: nothing), z (the left arrow: d taken back), x
# (Space) and q.
qualifying_table
printf '%s\r\n' 'typematic_delay = 1000' 'typematic_rate = 2' '[keys]' 'E = Esc' 'A = B' \
  'Z = Left' 'X = Space' >"$tables/quentaro.conf"
start_game
xdotool key 4
sleep 1
xdotool key e
wait_for_congratulations
xdotool key --delay 100 c
xdotool keydown a sleep 1.75 keyup a
xdotool key --delay 100 d e z x q Return
expect_first_entry "cbbb q  " "keys remapped and held in quentaro.conf"
xdotool key alt+F4
expect_exit "Alt+F4 after the remapped keys"
rm "$tables/quentaro.conf"
echo "remapped keys and key repeat in quentaro.conf ok"
