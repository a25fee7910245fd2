#!/usr/bin/env bash
# The README's picture of tanvel on the commonest laptop: a real screenshot of a 1366 x 768 screen
# under a window manager (openbox on Xvfb, a 40-pixel margin at the bottom where a taskbar would
# be), the program driven by clicks to the result page of a prediction made on 2011-10-04 by the
# time method. Writes docs/laptop-1366x768.png (or the file given), reduced with pngquant.
# Usage: scripts/laptop_screenshot.sh [picture] [build folder]
set -euo pipefail

# Inside the virtual display: openbox, the program, the clicks, the picture.
drive() {
  local work=$1 picture=$2 out=$3
  sed '/<margins>/,/<\/margins>/ s|<bottom>[0-9]*</bottom>|<bottom>40</bottom>|' /etc/xdg/openbox/rc.xml >"$work/rc.xml"
  openbox --config-file "$work/rc.xml" --sm-disable >/dev/null 2>&1 &
  local wm=$!
  sleep 2
  local lib
  lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 | head -n1)
  (cd "$work/program" && XDG_DATA_HOME=$work/data LD_PRELOAD=$lib FAKETIME='@2011-10-04 10:00:00' ASAN_OPTIONS=verify_asan_link_order=0 \
    FAKETIME_DONT_FAKE_MONOTONIC=1 exec ./tanvel >"$work/program.log" 2>&1) &
  local program=$!
  local main="" id
  for _ in $(seq 300); do
    main=$(xdotool search --onlyvisible --name '^周易Quillon V1.8$' 2>/dev/null | head -n1) && [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { echo "the main window did not appear: $(cat "$work/program.log")" >&2; return 1; }
  sleep 2
  local x y w
  read -r x y w < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} END {print x, y, w}')
  # A click at logical pixels of a window whose own area starts at (x0, y0).
  at() { awk -v v="$1" -v w="$w" 'BEGIN { printf "%d", v * w / 1000 + 0.5 }'; }
  click() { xdotool mousemove --sync $(($1 + $(at "$3"))) $(($2 + $(at "$4"))) click 1; sleep "${5:-1}"; }
  click "$x" "$y" 82 123                   # 开始预测
  id=$(xdotool search --onlyvisible --pid "$(xdotool getwindowpid "$main")" 2>/dev/null | grep -vx "$main" | head -n1)
  local dx dy
  read -r dx dy < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
  click "$dx" "$dy" 152 251                # OK: today
  click "$x" "$y" 381 479                  # the time method
  click "$x" "$y" 485 620 2                # 下一步
  click "$x" "$y" 330 444 7                # 起卦, and the casting animation
  click "$x" "$y" 792 655 2                # 下一步
  click "$x" "$y" 472 540 2                # 确认卦象
  xdotool mousemove 1365 767
  sleep 1
  "$picture" grab 0 0 1366 768 "$out"
  kill "$program" "$wm" 2>/dev/null || true
}

if [ "${1:-}" = --drive ]; then
  shift
  drive "$@"
  exit
fi

out=$(realpath -m "${1:-docs/laptop-1366x768.png}")
cd "$(dirname "$0")/.."
bash scripts/deps.sh docs
# The build folder given (one configured already, e.g. build-bench), else build, made as
# scripts/screenshots.sh makes it.
build=${2:-build}
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTANVEL_SANITIZE=OFF -DTANVEL_SKIP= >/dev/null
cmake --build "$build" --target tanvel screen_picture art beside_files help_books
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$build/bin" "$work/program"
rm -f "$work/program/tanvel.mdb"
printf '1-1' >"$work/program/cur_user.txt"
mkdir -p "$work/data"
TMPDIR=$work xvfb-run -a -s '-screen 0 1366x768x24 -nolisten tcp' \
  bash "$0" --drive "$work" "$(realpath "$build/tools/screen_picture")" "$work/full.png"
pngquant --force --skip-if-larger --output "$out" -- "$work/full.png" || cp "$work/full.png" "$out"
echo "$out"
