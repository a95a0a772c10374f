#!/usr/bin/env bash
# The Windows game is a program of the desktop (the GUI subsystem: started
# from Explorer it opens no console window of its own), and started from a
# console its text goes to that console: "quentaro --version" and
# "quentaro --help" typed in cmd, in a terminal, show there; redirected to a
# pipe, the text goes into the pipe. (Wine hands a program of the desktop the
# handles of the console it was started from, which Windows does not: the
# program's attaching itself to that console is not what is tried here.)
#   tests/windows/console.sh build-windows/quentaro.exe
set -euo pipefail
program=$(realpath "$1")
cd "$(dirname "$0")/../.."
source tests/windows/wine.sh
trap stop_wine EXIT
version=$(sed -n 's/^project(quentaro VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)

x86_64-w64-mingw32-objdump -p "$program" | grep '^Subsystem[[:space:]].*(Windows GUI)' >/dev/null ||
  { echo "quentaro.exe is not a program of the desktop"; exit 1; }

# What the console shows, as the letters on its screen: Wine's console draws
# on the terminal with escape sequences, and moves the cursor over a space.
in_console() {  # ARGUMENT...
  script -qc "$(printf '%q ' "$WINE" cmd /c "$program" "$@")" /dev/null |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d ' \r\n'
}
shown=$(in_console --version)
[ "$shown" = "quentaro$version" ] || { echo "the console shows '$shown' for --version"; exit 1; }
help=$(in_console --help)
for option in --user-dir --dir --scale; do
  [[ "$help" == *"$option"* ]] || { echo "the console's --help has no $option: $help"; exit 1; }
done
piped=$("$WINE" "$program" --version | tr -d '\r')
[ "$piped" = "quentaro $version" ] || { echo "the pipe holds '$piped' for --version"; exit 1; }
echo "console ok"
