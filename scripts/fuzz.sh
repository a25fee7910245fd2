#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz, replays every saved input of
# each target (seeds and the inputs that once found a fault), then fuzzes each for a while.
# Exits non-zero when any target crashes. Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
targets=(gbk_text character_draw profile_file current_user decode_ratings history_store bitmap_file price_file xlsx_sheet
  xls_sheet)

CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANVEL_FUZZ=ON \
  -DBUILD_TESTING=OFF -DTANVEL_SKIP="app;pages;screenshots;drawing;art;help" >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for t in "${targets[@]}"; do
  bin="build-fuzz/fuzz/fuzz_$t"
  seeds="tests/fuzz/corpus/$t"
  work="build-fuzz/corpus/$t"
  artifacts="build-fuzz/artifacts/$t/"
  mkdir -p "$work" "$artifacts"
  echo "== fuzz_$t: replaying $(ls "$seeds" | wc -l) saved inputs"
  if ! "$bin" -artifact_prefix="$artifacts" "$seeds"/* >"build-fuzz/fuzz_$t.replay.log" 2>&1; then
    tail -n 40 "build-fuzz/fuzz_$t.replay.log"
    failed+=("$t (saved input)")
    continue
  fi
  echo "== fuzz_$t: fuzzing for ${seconds}s"
  # New inputs go to the build folder; the saved ones are read, never rewritten.
  if ! "$bin" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -artifact_prefix="$artifacts" \
      -print_final_stats=1 "$work" "$seeds" >"build-fuzz/fuzz_$t.log" 2>&1; then
    tail -n 40 "build-fuzz/fuzz_$t.log"
    echo "crash input kept in $artifacts; add it to $seeds once fixed"
    failed+=("$t")
    continue
  fi
  grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/fuzz_$t.log" | tail -n 1 || true
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzzing: all ${#targets[@]} targets clean"
