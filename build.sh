#!/usr/bin/env bash
# Sets up everything on a Debian 12 machine, builds, and then either starts
# the game (./build.sh run), runs every test (./build.sh test), serves the
# browser build on http://localhost:8000/ (./build.sh web) or makes the
# Debian package build-deb/package/quentaro_<version>_<arch>.deb (./build.sh deb).
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev googletest
  libinih-dev libcli11-dev libxxhash-dev hershey-fonts-data console-setup-linux librsvg2-bin)
if [ "$what" = test ]; then
  packages+=(xvfb xauth xdotool imagemagick x11-apps clang libclang-rt-14-dev libxtst-dev
    libxdamage-dev openbox)  # a window manager, for full screen
fi
if [ "$what" = test ] || [ "$what" = deb ]; then
  packages+=(dpkg-dev lintian appstream)  # dpkg-shlibdeps, and the package's checks
fi
if [ "$what" = test ] || [ "$what" = web ]; then
  # The browser build; the test plays it in headless Chromium.
  packages+=(emscripten nodejs)
  [ "$what" = web ] || packages+=(chromium)
  command -v npm >/dev/null || packages+=(npm)  # some nodejs packages bring their own
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  # Parts of CI install side by side: each waits for the other's lock.
  exec 9>>"${TMPDIR:-/tmp}/quentaro-apt.lock"
  flock 9
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    "${missing[@]}"
  exec 9>&-
fi

jobs=$(nproc)
if [ "$what" != deb ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # The game alone (its data comes with it) to play it; everything to test it.
  targets=()
  [ "$what" = test ] || targets=(--target quentaro)
  cmake --build build -j "$jobs" "${targets[@]}"
fi

# The page, in build-web/page. Emscripten's optimiser needs Debian's acorn.
web_build() {
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DQUENTARO_DESKTOP=OFF >/dev/null
  cmake --build build-web -j "$jobs"
}

case "$what" in
  run)
    # A build keeps its high scores (and pictures) in build/, apart from the
    # player's own folder that an installed game uses.
    [ -f build/QNTRHIGH.TXT ] || cp data/QNTRHIGH.TXT build/QNTRHIGH.TXT
    cd build && exec ./quentaro --dir .
    ;;
  test)
    ctest --test-dir build --output-on-failure -j "$jobs"
    web_build
    npm ci --no-audit --no-fund --silent
    ctest --test-dir build-web --output-on-failure
    ;;
  web)
    web_build
    exec node tools/serve_web.mjs build-web/page 8000
    ;;
  deb)
    # Installed as Debian installs games, built with Debian's hardening flags.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr -DQUENTARO_INSTALL_BINDIR=games \
      "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      "-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
      "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
    cmake --build build-deb -j "$jobs"
    (cd build-deb && cpack >/dev/null)
    ls "$PWD"/build-deb/package/quentaro_*.deb
    ;;
  *)
    echo "usage: $0 run|test|web|deb" >&2
    exit 2
    ;;
esac
