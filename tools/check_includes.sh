#!/usr/bin/env bash
# The layers' include rules, checked over src/ (CONTRIBUTING.md draws them):
# only the hosts (src/platform/host/), the entries (the files directly in
# src/) and, for host/common, the launcher include platform/host/; the game
# never includes the host interface, platform/host.h.
# Prints each include that breaks a rule and exits 1; exits 0 when none does.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
cd "$src"

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
game=(shell play scores sound)
broken=$(
  {
    grep -rEn --include='*.cpp' --include='*.h' "${include}platform/host/" . |
      grep -Ev '^\./platform/host/|^\./[^/]+:' |
      grep -Ev "^\./launcher/[^:]+:[0-9]+:${include:1}platform/host/common/" || true
    grep -rEn --include='*.cpp' --include='*.h' "${include}platform/host\.h[\">]" \
      "${game[@]}" || true
  } | sort -u
)
if [ -n "$broken" ]; then
  echo "includes that break the layers (see CONTRIBUTING.md):"
  echo "$broken"
  exit 1
fi
