#!/usr/bin/env bash
# Installs what is missing, builds tanvel and renders every window and page to PNG files in
# build/screenshots (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTANVEL_SANITIZE=OFF -DTANVEL_SKIP= >/dev/null
cmake --build build
out="${1:-build/screenshots}"
QT_QPA_PLATFORM=offscreen build/bin/tanvel-screenshots "$out"
