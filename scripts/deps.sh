#!/usr/bin/env bash
# Installs the Debian packages this project needs that the machine does not have yet.
# Usage: scripts/deps.sh [build|test]
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config)
if [ "${1:-build}" = test ]; then
  packages+=(libgtest-dev libgmock-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
