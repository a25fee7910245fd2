#!/usr/bin/env bash
# Installs what is missing, builds tanvel and renders every window and page to PNG files in
# build/screenshots (or the folder given), and again as on a screen at twice the scale in its
# subfolder 2x (QT_SCALE_FACTOR=2: the main window is 2000 x 1400 pixels, whatever the screen) and at
# three quarters in 0.75x (750 x 525, as on a small laptop's screen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTANVEL_SANITIZE=OFF -DTANVEL_SKIP= >/dev/null
cmake --build build
out="${1:-build/screenshots}"
QT_QPA_PLATFORM=offscreen build/bin/tanvel-screenshots "$out"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build/bin/tanvel-screenshots "$out/2x"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=0.75 build/bin/tanvel-screenshots "$out/0.75x"
