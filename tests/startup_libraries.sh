#!/usr/bin/env bash
# A run that opens no window loads neither SDL, libpng nor libcurl, nor
# anything they bring: the libraries the loader maps are only those the
# program itself needs at every start.
#   startup_libraries.sh QUENTARO RECORDING
set -euo pipefail
program=$(realpath "$1")
recording=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
check() {  # ARGUMENTS...
  local loaded
  loaded=$(cd "$scratch" && XDG_CONFIG_HOME="$scratch" XDG_DATA_HOME="$scratch" LD_DEBUG=files \
    "$program" "$@" 2>&1 >/dev/null | sed -n 's/.*file=\([^ ]*\).*/\1/p' | sort -u)
  if grep -E 'SDL|curl|png|libz|X11|pulse|wayland|ssl|gnutls' <<<"$loaded"; then
    echo "quentaro $*: loads the libraries above"
    failed=1
  fi
}
check --version
check --help
check --verify "$recording"
check --replays
# Keys remapped in the settings are named as the window names them, without
# the window's library.
mkdir -p "$scratch/quentaro"
printf '[keys]\nLeft Shift = Left\nkeypad 6 = Right\nSpace = Enter\n' >"$scratch/quentaro/quentaro.conf"
check --version
check --verify "$recording"
warned=$(cd "$scratch" && XDG_CONFIG_HOME="$scratch" XDG_DATA_HOME="$scratch" "$program" --version 2>&1 >/dev/null)
[ -z "$warned" ] || { echo "quentaro --version with keys remapped: $warned"; failed=1; }
exit $failed
