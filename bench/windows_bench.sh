#!/usr/bin/env bash
# Start-up and peak memory of the Windows tanvel.exe under wine, against a floor built the same way:
# floor_dialog.exe (an empty 1000 x 700 QDialog run modally), beside tanvel.exe in a copy of the
# installed program folder, so both load the same Qt, plugins and runtime.
#   start-up  from the start of `wine X.exe` until the X server maps the window; median of N starts
#   memory    VmHWM of the program's process 5 s after its window mapped (tanvel has then opened its
#             database and painted the main page)
# The wine server of the prefix is started first and kept running, and each program is started
# once before the timed starts, so the figures are of the program, not of wine starting.
# Usage: bench/windows_bench.sh <program folder> <floor_dialog.exe> <map_watch> <wine prefix> [repeats]
# Needs an X display without a window manager (scripts/windows.sh --bench runs it under xvfb-run).
set -euo pipefail
export LC_ALL=C.UTF-8

folder=$(realpath "$1")
floor=$(realpath "$2")
map_watch=$(realpath "$3")
export WINEPREFIX=$(realpath "$4")
repeats=${5:-7}
title='周易Quillon V1.8'
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$folder" "$work/program"
cp "$floor" "$work/program/floor_dialog.exe"
# The user's files of this run only.
export APPDATA_LINUX=$work/appdata
mkdir -p "$APPDATA_LINUX"
appdata="Z:${APPDATA_LINUX//\//\\}"

usec() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# The clock is fixed as in every benchmark; libfaketime comes in directly, so that the process bash
# starts is the one that runs the .exe (wine execs its loader in place).
faketime_lib=$(ls /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1)
start() {
  APPDATA=$appdata LD_PRELOAD=$faketime_lib FAKETIME='@2011-10-04 10:00:00' FAKETIME_DONT_FAKE_MONOTONIC=1 \
    wine "$work/program/$1" >/dev/null 2>&1 &
  LAST_PID=$!
  pids+=("$LAST_PID")
}

stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  # what wine leaves of the program ends with it; the server stays.
  sleep 0.5
}

# Microseconds from the start until the X server maps the window named $1, in STARTUP_US.
startup_once() {
  local name=$1 exe=$2 t0 line watch fd
  rm -f "$work/map"
  mkfifo "$work/map"
  "$map_watch" "$name" >"$work/map" &
  watch=$!
  exec {fd}<"$work/map"
  read -r -t 10 line <&"$fd" && [ "$line" = ready ] || { echo "map_watch did not start" >&2; exit 1; }
  t0=$(usec)
  start "$exe"
  read -r -t 120 line <&"$fd" || { echo "no window named $name" >&2; exit 1; }
  exec {fd}<&-
  wait "$watch" 2>/dev/null || true
  STARTUP_US=$((line - t0))
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

measure() {
  local name=$1 exe=$2 times=() peak
  startup_once "$name" "$exe" # once for the disk cache and the prefix
  stop "$LAST_PID"
  for ((i = 0; i < repeats; i++)); do
    startup_once "$name" "$exe"
    times+=("$STARTUP_US")
    if ((i == repeats - 1)); then
      sleep 5
      peak=$(awk '/^VmHWM/ {print $2}' "/proc/$LAST_PID/status")
    fi
    stop "$LAST_PID"
  done
  START_MS=$(printf '%s\n' "${times[@]}" | median | awk '{printf "%.0f", $1 / 1000}')
  PEAK_MB=$(awk -v k="$peak" 'BEGIN {printf "%.1f", k / 1024}')
}

wineserver -p
wineboot -i >/dev/null 2>&1 || true

measure 'tanvel floor dialog' floor_dialog.exe
floor_start=$START_MS floor_peak=$PEAK_MB
measure "$title" tanvel.exe
tanvel_start=$START_MS tanvel_peak=$PEAK_MB

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf '%-10s %14s %14s %8s\n' measure tanvel.exe floor_dialog ratio
printf '%-10s %11s ms %11s ms %7sx\n' start-up "$tanvel_start" "$floor_start" "$(ratio "$tanvel_start" "$floor_start")"
printf '%-10s %11s MB %11s MB %7sx\n' memory "$tanvel_peak" "$floor_peak" "$(ratio "$tanvel_peak" "$floor_peak")"
