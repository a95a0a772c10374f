#!/usr/bin/env bash
# Builds the libraries the Windows game links, statically, from Debian's own
# sources: SDL2, libpng, zlib, inih and CLI11 (and GoogleTest for its tests),
# into DEPS/prefix. The sources
# come through a private apt configuration in DEPS/apt that adds Debian's
# source lists for the machine's mirror without touching the machine's own.
# A second run finds DEPS/prefix/done, made by the same set of libraries,
# and takes no time.
#   tools/windows/build_deps.sh DEPS
set -euo pipefail
deps=$(realpath -m "$1")
here=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$deps/prefix
libraries="SDL2 libpng zlib inih CLI11 GoogleTest"
[ "$(head -n 1 "$prefix/done" 2>/dev/null)" = "$libraries" ] && exit 0
rm -rf "$prefix" "$deps/build"
mkdir -p "$deps/apt/sources" "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" \
  "$deps/sources" "$deps/build" "$prefix"

# The mirror the machine's apt already uses.
mirror=$(grep -rhoE '^(URIs:|deb) *https?://[^ ]*debian/?( |$)' /etc/apt/sources.list \
  /etc/apt/sources.list.d/ 2>/dev/null | grep -oE 'https?://[^ ]*' | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
# inih's bookworm source is no longer on every mirror: trixie's is the next.
cat >"$deps/apt/sources/quentaro.sources" <<SOURCES
Types: deb-src
URIs: $mirror
Suites: bookworm trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$deps/apt/sources"
  -o "Dir::State::Lists=$deps/apt/lists" -o "Dir::Cache=$deps/apt/cache"
  -o APT::Sandbox::User=root -qq)
apt-get "${apt_private[@]}" update
cd "$deps/sources"
for source in libsdl2/bookworm zlib/bookworm libpng1.6/bookworm cli11/bookworm libinih/bookworm; do
  name=${source%/*}
  ls "$name"_*.orig.tar.* >/dev/null 2>&1 && continue
  apt-get "${apt_private[@]}" source --download-only "$source" >/dev/null 2>&1 ||
    apt-get "${apt_private[@]}" source --download-only "$name/trixie" >/dev/null
done
unpack() {  # NAME: the folder of the package's unpacked source
  local archive
  archive=$(ls "$deps/sources/$1"_*.orig.tar.* | sort -V | tail -n 1)
  mkdir -p "$deps/build/$1"
  tar -xf "$archive" -C "$deps/build/$1" --strip-components=1
  echo "$deps/build/$1"
}
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
cmake_build() {  # SOURCE ARGS...: configured with the toolchain, installed into the prefix
  local source=$1
  shift
  cmake -S "$source" -B "$source/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/MingwW64.cmake" -DQUENTARO_WINDOWS_DEPS="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >/dev/null
  cmake --build "$source/build" -j "$jobs" >/dev/null
  cmake --install "$source/build" >/dev/null
}

# zlib: the static library alone (Debian's source has no Windows resources).
zlib=$(unpack zlib)
cmake -S "$zlib" -B "$zlib/build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/MingwW64.cmake" >/dev/null
cmake --build "$zlib/build" --target zlibstatic -j "$jobs" >/dev/null
mkdir -p "$prefix/lib" "$prefix/include"
cp "$zlib/build/libzlibstatic.a" "$prefix/lib/libz.a"
cp "$zlib/zlib.h" "$zlib/build/zconf.h" "$prefix/include/"
cmake_build "$(unpack libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_build "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_build "$(unpack cli11)" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF \
  -DCLI11_BUILD_DOCS=OFF -DCLI11_PRECOMPILED=OFF

# inih is two C files: built as Debian builds it, with its defaults.
inih=$(unpack libinih)
x86_64-w64-mingw32-gcc-posix -O2 -c "$inih/ini.c" -o "$inih/ini.o"
x86_64-w64-mingw32-ar rcs "$prefix/lib/libinih.a" "$inih/ini.o"
cp "$inih/ini.h" "$prefix/include/"
mkdir -p "$prefix/lib/pkgconfig"
cat >"$prefix/lib/pkgconfig/inih.pc" <<PC
prefix=$prefix
Name: inih
Description: simple INI file parser
Version: $(basename "$(ls "$deps/sources"/libinih_*.orig.tar.* | sort -V | tail -n 1)" | sed 's/libinih_//;s/\.orig.*//')
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -linih
PC

# GoogleTest, for the test suite as Windows programs: Debian's googletest
# package keeps its source.
cp -r /usr/src/googletest "$deps/build/googletest"
cmake_build "$deps/build/googletest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON

# The licence texts of what the program carries.
mkdir -p "$prefix/licences"
cp "$deps/build/libsdl2/LICENSE.txt" "$prefix/licences/SDL2.txt"
cp "$deps/build/libpng1.6/LICENSE" "$prefix/licences/libpng.txt"
sed -n '/Copyright notice/,/^$/p;/(C) 1995/,/madler/p' "$deps/build/zlib/README" \
  >"$prefix/licences/zlib.txt"
cp "$deps/build/cli11/LICENSE" "$prefix/licences/CLI11.txt"
cp "$deps/build/libinih/LICENSE.txt" "$prefix/licences/inih.txt"
{
  echo "$libraries"
  ls "$deps/sources"/*.dsc | xargs -n 1 basename
} >"$prefix/done"
