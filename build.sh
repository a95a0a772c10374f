#!/usr/bin/env bash
# Sets up everything on a Debian 12 machine, builds, and then either starts
# the game (./build.sh run), runs every test (./build.sh test), serves the
# browser build on http://localhost:8000/ (./build.sh web), makes the Debian
# source and binary packages in build-deb/ and checks them with lintian
# (./build.sh deb), writes the source tarball
# build-dist/quentaro-<version>.tar.gz of the commit (./build.sh dist),
# starts the score server with the page on http://localhost:8080/
# (./build.sh server), or writes the Windows zip
# build-windows/quentaro-<version>-windows-x64.zip (./build.sh windows).
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev googletest
  libinih-dev libcli11-dev libxxhash-dev hershey-fonts-data console-setup-linux librsvg2-bin
  libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev  # the score server
  libcurl4-openssl-dev                                    # and the game its client
  libavformat-dev libavcodec-dev)                         # recorded games made into videos
if [ "$what" = test ]; then
  packages+=(xvfb xauth xdotool imagemagick x11-apps clang libclang-rt-14-dev libxtst-dev
    libxdamage-dev openbox  # a window manager, for full screen
    weston xwayland         # a Wayland desktop, for where the window opens there
    postgresql)             # the score server's tests start one of their own
fi
if [ "$what" = test ] || [ "$what" = deb ]; then
  # The packages' tools and their checks.
  packages+=(dpkg-dev debhelper lintian appstream desktop-file-utils mandoc)
fi
if [ "$what" = test ] || [ "$what" = web ] || [ "$what" = server ]; then
  # The browser build; the test plays it in headless Chromium.
  packages+=(emscripten nodejs)
  [ "$what" != test ] || packages+=(chromium)
  command -v npm >/dev/null || packages+=(npm)  # some nodejs packages bring their own
fi
if [ "$what" = windows ]; then
  # The cross compilers, and the tools that fetch and unpack Debian's sources
  # of the libraries the Windows game carries.
  packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev xz-utils bzip2)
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

# What the source package says it needs to build, when something is missing.
if [ "$what" = deb ] && ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  exec 9>>"${TMPDIR:-/tmp}/quentaro-apt.lock"
  flock 9
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 build-dep -y -qq ./
  exec 9>&-
fi

# The version, given once at the top of CMakeLists.txt.
version=$(sed -n 's/^project(quentaro VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
# The time of the commit, for every time stamp a package or tarball holds:
# from git, or in a tarball from the line git archive wrote into .source-date.
source_date() {
  if git rev-parse --git-dir >/dev/null 2>&1; then
    git log -1 --format=%ct
  else
    tr -dc 0-9 <.source-date
  fi
}
# The source tarball of the commit checked out (uncommitted changes are not
# in it), the same bytes wherever and whenever it is made.
dist() {
  mkdir -p build-dist
  local tarball=$PWD/build-dist/quentaro-$version.tar.gz
  git archive --format=tar --prefix="quentaro-$version/" HEAD | gzip -9n >"$tarball"
  echo "$tarball"
}

jobs=$(nproc)
if [ "$what" != deb ] && [ "$what" != dist ] && [ "$what" != windows ]; then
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
  server)
    # The shared table in build/scores.sqlite, the page beside it.
    web_build
    exec build/quentaro-server --db build/scores.sqlite --page build-web/page --port 8080
    ;;
  dist)
    dist
    ;;
  deb)
    # Built by dpkg-buildpackage from the tree of the commit (from a tarball:
    # the tree as unpacked), in a folder of its own inside build-deb, so the
    # source package holds nothing of a build.
    epoch=$(source_date)
    rm -rf build-deb
    mkdir -p "build-deb/quentaro-$version"
    if git rev-parse --git-dir >/dev/null 2>&1; then
      git archive --format=tar HEAD | tar -x -C "build-deb/quentaro-$version"
    else
      tar -c --exclude='./build*' --exclude=./node_modules . | tar -x -C "build-deb/quentaro-$version"
    fi
    (
      cd "build-deb/quentaro-$version"
      SOURCE_DATE_EPOCH=$epoch DEB_BUILD_OPTIONS="parallel=$jobs" \
        dpkg-buildpackage -us -uc --build=full >../build.log 2>&1 ||
        { cat ../build.log >&2; exit 1; }
    )
    changes=$(ls "$PWD"/build-deb/quentaro_"${version}"_*.changes)
    lintian --pedantic --fail-on error,warning "$changes" >&2
    ls "$PWD"/build-deb/quentaro_"${version}"_*.deb
    ;;
  windows)
    # The converters the build runs come from a build for this machine; the
    # libraries are built once, into build-windows/deps.
    cmake -S . -B build-windows/host-tools -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DQUENTARO_DESKTOP=OFF >/dev/null
    cmake --build build-windows/host-tools -j "$jobs" --target psf_to_cpp hershey_to_font
    tools/windows/build_deps.sh build-windows/deps
    cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
      -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64.cmake \
      -DQUENTARO_HOST_TOOLS="$PWD/build-windows/host-tools" >/dev/null
    cmake --build build-windows -j "$jobs"
    (cd build-windows && cpack >/dev/null)
    ls "$PWD"/build-windows/quentaro-*-windows-x64.zip
    ;;
  *)
    echo "usage: $0 run|test|web|deb|dist|server|windows" >&2
    exit 2
    ;;
esac
