# Sourced by the Windows tests: a Wine of its own, in a private prefix under
# a scratch home (so the player's Pictures and AppData folders are the
# test's), with no sound card and no messages of Wine's own. Sets WINE.
# Wine's desktop takes the X display it finds when the prefix is made: a test
# that opens windows starts its X server first.
set -euo pipefail

WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$WINE" ] || { echo "wine64 is not installed"; exit 1; }
wine_home=$(mktemp -d)
export HOME=$wine_home WINEPREFIX=$wine_home/prefix WINEDEBUG=-all
# No browser engine or .NET to offer to install.
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv=d"
stop_wine() {
  "$(dirname "$WINE")/wineserver" -k 2>/dev/null || true
  rm -rf "$wine_home"
}
# One Wine server for the whole run: programs started side by side never race
# to start their own.
mkdir -p "$WINEPREFIX"
"$(dirname "$WINE")/wineserver" -p
"$WINE" wineboot -i >/dev/null 2>&1
