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

# Predictions can only be made for dates the calendar converts (2011-02-04 to 2017-02-04).
today=$(date +%Y%m%d)
if [ "$today" -lt 20110204 ] || [ "$today" -ge 20170204 ]; then
  echo "Today lies outside the calendar's span (2011-02-04 to 2017-02-04): starting tanvel as of 2011-10-04 09:30:00 under faketime."
  exec env FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '@2011-10-04 09:30:00' build/bin/tanvel "$@"
fi
exec build/bin/tanvel "$@"
