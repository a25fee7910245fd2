#!/usr/bin/env bash
# Installs what is missing, builds tanvel optimised and makes a .deb of it in build-package/.
# Install it with:  apt-get install ./build-package/tanvel_*.deb   (then run /opt/tanvel/tanvel)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTANVEL_SANITIZE=OFF >/dev/null
cmake --build build-package
(cd build-package && cpack)
ls build-package/*.deb
