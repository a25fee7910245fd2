#!/usr/bin/env bash
# Installs what is missing, builds the program and the benchmarks optimised and runs them: the history
# store, the journal and its pages, the calendar conversion, then start-up, first frame, first click,
# CPU and memory of the real program beside their floors (bench/README.md), at 0.75, 1, 1.5 and 2.
# Arguments go to history_bench (e.g. --benchmark_filter=LoadHistory).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTANVEL_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench
build-bench/bench/history_bench "$@"
build-bench/bench/journal_bench
(cd build-bench/bin && ../bench/pages_bench)
build-bench/bench/lunar_bench
# -noreset: an X server resets when its last client leaves and refuses connections meanwhile,
# which is every time the benchmark ends one program before starting the next. At 0.75, 1, 1.5 and
# 2, each screen large enough for the window at that scale, which would otherwise be made smaller
# to fit.
if [ -n "${DISPLAY:-}" ]; then
  bash bench/ui_bench.sh build-bench
else
  for run in "0.75 1280x1024" "1 1280x1024" "1.5 1920x1200" "2 2560x1600"; do
    read -r scale screen <<<"$run"
    QT_SCALE_FACTOR=$scale xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" bash bench/ui_bench.sh build-bench
  done
fi
