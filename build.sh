#!/usr/bin/env bash
# Sets up everything on a Debian 12 machine, builds, and then either starts
# the game (./build.sh run) or runs every test (./build.sh test).
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev googletest
  hershey-fonts-data console-setup-linux)
if [ "$what" = test ]; then
  packages+=(xvfb xauth xdotool imagemagick x11-apps clang libclang-rt-14-dev)
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

case "$what" in
  run)
    # The high scores live in the directory the game runs in.
    [ -f build/QNTRHIGH.TXT ] || cp data/QNTRHIGH.TXT build/QNTRHIGH.TXT
    cd build && exec ./quentaro
    ;;
  test)
    ctest --test-dir build --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
