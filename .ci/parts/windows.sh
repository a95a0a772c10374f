#!/usr/bin/env bash
# The Windows game: the zip, cross-built from Debian's sources; then under
# Wine the test-host suite as Windows programs and every committed recording
# played back with quentaro.exe.
set -euo pipefail
cd "$(dirname "$0")/../.."
./build.sh windows
exec 9>>"${TMPDIR:-/tmp}/quentaro-apt.lock"
flock 9
if ! dpkg-query -W -f='${Status}' wine64 2>/dev/null | grep -q "install ok installed"; then
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq wine64
fi
exec 9>&-
tests/windows/run.sh
