#!/usr/bin/env bash
# The version is given once, at the top of CMakeLists.txt, and reaches the
# program and the page from there; the files that must also name it (the
# Debian changelog, the AppStream releases, the players' changelog, the man
# page) name that same version with the same date.
#   version.sh SOURCE_TREE VERSION
set -euo pipefail
source=$1
version=$2
failed=0
expect() {  # WHAT FOUND
  if [ "$2" != "$version" ]; then
    echo "$1 names version '$2', CMakeLists.txt $version"
    failed=1
  fi
}
expect debian/changelog "$(sed -n '1s/^quentaro (\([^)]*\)).*/\1/p' "$source/debian/changelog")"
expect "the metainfo's first release" \
  "$(grep -o -m1 '<release version="[^"]*"' "$source"/data/desktop/*.metainfo.xml | cut -d'"' -f2)"
expect CHANGELOG.md "$(grep -m1 '^## ' "$source/CHANGELOG.md" | cut -d' ' -f2)"
expect docs/quentaro.6 "$(sed -n '1s/^\.TH .*"quentaro \([^"]*\)".*/\1/p' "$source/docs/quentaro.6")"

# One date for the release, wherever it is named.
date=$(grep -m1 '^## ' "$source/CHANGELOG.md" | sed -n 's/.*(\(.*\)).*/\1/p')
debian=$(date -u -d "$(sed -n '0,/^ -- /s/^ -- .*>  //p' "$source/debian/changelog")" +%F)
metainfo=$(grep -o -m1 '<release version="[^"]*" date="[^"]*"' "$source"/data/desktop/*.metainfo.xml |
  cut -d'"' -f4)
man=$(sed -n '1s/^\.TH QUENTARO 6 \([0-9-]*\) .*/\1/p' "$source/docs/quentaro.6")
for other in "$debian" "$metainfo" "$man"; do
  if [ "$other" != "$date" ]; then
    echo "release dates differ: CHANGELOG.md $date, debian/changelog $debian, metainfo $metainfo, man page $man"
    failed=1
    break
  fi
done
[ "$failed" -eq 0 ] && echo "version $version of $date everywhere"
exit "$failed"
