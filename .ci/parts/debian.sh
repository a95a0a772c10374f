#!/usr/bin/env bash
# The Debian packages: built from two clones at different paths and compared
# byte for byte (a reproducible build), each checked by lintian at --pedantic
# (./build.sh deb fails on any error or warning); then, as root, the package
# installed and played (tests/sdl/e2e/package.sh) and its autopkgtests run on
# this machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/one/quentaro"
git clone -q . "$work/another/place/quentaro-again"
(cd "$work/one/quentaro" && ./build.sh deb >"$work/one.log" 2>&1) &
first=$!
(cd "$work/another/place/quentaro-again" && ./build.sh deb >"$work/another.log" 2>&1) &
second=$!
status=0
wait $first || { echo "the first build failed:"; cat "$work/one.log"; status=1; }
wait $second || { echo "the second build failed:"; cat "$work/another.log"; status=1; }
[ $status -eq 0 ] || exit 1
one=$work/one/quentaro/build-deb
another=$work/another/place/quentaro-again/build-deb
cat "$work/one.log"

different=()
for file in "$one"/*.deb "$one"/*.dsc "$one"/*.tar.xz; do
  name=$(basename "$file")
  cmp -s "$file" "$another/$name" || different+=("$name")
done
if [ ${#different[@]} -gt 0 ]; then
  echo "not reproducible: ${different[*]}"
  command -v diffoscope >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
      diffoscope-minimal >/dev/null
  for name in "${different[@]}"; do diffoscope "$one/$name" "$another/$name" | head -n 200; done
  exit 1
fi
echo "reproducible: $(cd "$one" && ls ./*.deb ./*.dsc ./*.tar.xz | xargs -n1 basename | tr '\n' ' ')"

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package is not installed here, and its autopkgtests do not run"
  exit 0
fi
deb=$(ls "$one"/quentaro_*.deb)
QUENTARO_PACKAGE_TEST=1 bash tests/sdl/e2e/package.sh . "$deb"
# The null server runs the tests on this machine, installing what they need.
exec 9>>"${TMPDIR:-/tmp}/quentaro-apt.lock"
flock 9
command -v autopkgtest >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq autopkgtest >/dev/null
status=0
autopkgtest "$(ls "$one"/quentaro_*.changes)" -- null || status=$?
dpkg --purge quentaro >/dev/null 2>&1 || true
exit $status
