#!/usr/bin/env bash
# The Windows game: the zip, cross-built from Debian's sources; then under
# Wine the test-host suite as Windows programs, every committed recording
# played back with quentaro.exe, and the game in a window on a virtual X
# display, driven by xdotool.
set -euo pipefail
cd "$(dirname "$0")/../.."
./build.sh windows
exec 9>>"${TMPDIR:-/tmp}/quentaro-apt.lock"
flock 9
missing=()
for package in wine64 xvfb xdotool imagemagick x11-apps; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"
fi
exec 9>&-
tests/windows/run.sh
