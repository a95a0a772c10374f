#!/usr/bin/env bash
# Every committed recording plays back the same with the Windows program
# under Wine as with the Linux one: quentaro.exe --verify of each.
#   tests/windows/verify_recordings.sh build-windows/quentaro.exe
set -euo pipefail
program=$(realpath "$1")
cd "$(dirname "$0")/../.."
source tests/windows/wine.sh
trap stop_wine EXIT
failed=0
for recording in tests/recordings/*.qrec; do
  if "$WINE" "$program" --verify "$recording"; then
    echo "passed: $recording"
  else
    echo "FAILED: $recording"
    failed=$((failed + 1))
  fi
done
count=$(ls tests/recordings/*.qrec | wc -l)
echo "$((count - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
