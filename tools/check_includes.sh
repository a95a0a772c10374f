#!/usr/bin/env bash
# The layers' include rules, checked over src/ (CONTRIBUTING.md draws them):
# only the hosts (src/platform/hosts/), the entries (the files directly in
# src/), for hosts/common the launcher, and for hosts/replay the score server
# (which plays the runs it is sent) include platform/hosts/; the game
# never includes the host interface, platform/host.h; and the game's folders
# stand in one order, each including only the folders after it.
# Prints each include that breaks a rule and exits 1; exits 0 when none does.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
cd "$src"

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
game=(shell play scores setup sound)
broken=$(
  {
    grep -rEn --include='*.cpp' --include='*.h' "${include}platform/hosts/" . |
      grep -Ev '^\./platform/hosts/|^\./[^/]+:' |
      grep -Ev "^\./launcher/[^:]+:[0-9]+:${include:1}platform/hosts/common/" |
      grep -Ev "^\./server/[^:]+:[0-9]+:${include:1}platform/hosts/replay/" || true
    grep -rEn --include='*.cpp' --include='*.h' "${include}platform/host\.h[\">]" \
      "${game[@]}" || true
    for ((i = 1; i < ${#game[@]}; ++i)); do
      above=$(IFS='|'; echo "${game[*]:0:i}")
      grep -rEn --include='*.cpp' --include='*.h' "${include}($above)/" "${game[@]:i}" || true
    done
  } | sort -u
)
if [ -n "$broken" ]; then
  echo "includes that break the layers (see CONTRIBUTING.md):"
  echo "$broken"
  exit 1
fi
