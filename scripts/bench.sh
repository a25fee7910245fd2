#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised and runs them. Arguments go to each
# benchmark program (e.g. --benchmark_filter=LoadHistory).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTANVEL_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench --target history_bench
build-bench/bench/history_bench "$@"
