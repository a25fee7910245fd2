#!/usr/bin/env bash
# Installs what is missing, builds tanvel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTANVEL_SANITIZE=OFF -DTANVEL_SKIP= >/dev/null
cmake --build build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "tanvel is built (build/bin/tanvel) but there is no display to show it on."
  echo "Run it on a virtual display:  xvfb-run -a -s '-screen 0 1280x800x24' bash scripts/run.sh"
  echo "or render its windows to PNG files:  bash scripts/screenshots.sh"
  exit 1
fi

exec build/bin/tanvel "$@"
