#!/usr/bin/env bash
# Start-up, CPU and peak memory of the real tanvel, each beside a floor measured in the same run:
#   start-up   tanvel's main window mapped   vs  floor_dialog (an empty 1000 x 700 QDialog)
#   CPU        10 s on the method choice page vs floor_picture (a 204 x 204 picture at 10 Hz)
#   memory     VmHWM at the end of that run  vs  floor_picture
# Usage: bench/ui_bench.sh <build folder> [start-up repeats]   (needs an X display: see scripts/bench.sh)
set -euo pipefail
export LC_ALL=C.UTF-8

build=$(realpath "$1")
repeats=${2:-7}
seconds=10
title='周易Quillon V1.8'
faketime=(faketime -f '@2011-10-04 10:00:00')

# A private copy of the program folder and data folder: the run must not touch the build's
# database, nor the user's backup.
work=$(mktemp -d)
pids=() programs=()
cleanup() {
  # faketime waits for the program it starts; the programs themselves are killed by their own ids.
  for p in "${programs[@]}" "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$build/bin" "$work/bin"
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_DATA_HOME"
tanvel=$work/bin/tanvel
floor_dialog=$build/bench/floor_dialog
floor_picture=$build/bench/floor_picture

usec() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# Polls until a visible window whose name matches $1 exists; prints its id. xdotool's own --sync
# waits half a second between looks, too coarse for a start-up. With a process id as $2, gives up
# as soon as that process has ended.
wait_window() {
  local deadline=$(( $(usec) + 30000000 )) id
  until id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ]; do
    [ "$(usec)" -lt "$deadline" ] || { echo "no window named $1" >&2; return 1; }
    if [ -n "${2:-}" ] && ! kill -0 "$2" 2>/dev/null; then return 1; fi
    # A short pause between looks keeps the poller off the core the program needs (2-core machines).
    sleep 0.005
  done
  echo "$id"
}

wait_gone() {
  while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do sleep 0.02; done
}

stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Microseconds from fork to the window being mapped.
startup_once() {
  local name=$1 t0 t1 pid
  shift
  t0=$(usec)
  "$@" >/dev/null 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
  if ! wait_window "$name" "$pid" >/dev/null; then
    # Not counted; say what the program shows instead, or how it ended (an X server resetting
    # after its last client left refuses connections: "could not connect to display").
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      echo "  it shows: $(xdotool getwindowname "$w")" >&2
    done
    kill -0 "$pid" 2>/dev/null || echo "  $1 ended without a window: $(head -n1 "$work/stderr")" >&2
    stop "$pid"
    return 0
  fi
  t1=$(usec)
  stop "$pid"
  wait_gone "$name"
  echo $(( t1 - t0 ))
}

# Starts "$@" in the background until its window named $1 shows, at most three times; sets
# window. The job stays last in pids.
start_shown() {
  local name=$1 try
  shift
  for try in 1 2 3; do
    "$@" >/dev/null 2>"$work/stderr" &
    pids+=("$!")
    window=$(wait_window "$name" "$!") && return 0
    echo "  $1 ended without a window: $(head -n1 "$work/stderr")" >&2
    stop "${pids[-1]}"
  done
  return 1
}

median() { grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# utime + stime in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# Prints "ticks hwm_kb" for the process over $seconds.
measure() {
  local c0 c1
  c0=$(cpu_ticks "$1")
  sleep "$seconds"
  c1=$(cpu_ticks "$1")
  echo "$(( c1 - c0 )) $(hwm_kb "$1")"
}

# Visible top-level windows of a process other than $2.
other_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "$2" || true; }

click() { xdotool mousemove --window "$1" "$2" "$3" sleep 0.1 click 1; }

# Drives tanvel to the method choice page: start button, then OK in the setup dialog.
tanvel_to_method_page() {
  local main=$1 pid dlg
  pid=$(xdotool getwindowpid "$main")
  sleep 1
  if [ -n "$(other_windows "$pid" "$main")" ]; then
    echo "tanvel shows a message at start-up" >&2; return 1
  fi
  click "$main" $((3 + 79)) $((98 + 25))
  for _ in $(seq 100); do
    dlg=$(other_windows "$pid" "$main" | head -n1)
    [ -n "$dlg" ] && break
    sleep 0.05
  done
  [ -n "$dlg" ] || { echo "the setup dialog did not open" >&2; return 1; }
  click "$dlg" $((110 + 42)) $((236 + 15))
  # The pointer leaves the page so that no hover or tooltip runs while the page is measured.
  xdotool mousemove 0 0
  sleep 1
  if [ -n "$(other_windows "$pid" "$main")" ]; then
    echo "the setup dialog did not end with OK" >&2; return 1
  fi
}

# One start of each, not counted, so that both read their files from the page cache. tanvel's makes
# its database once its window shows, and a backup of it: the later starts are usual ones, with a
# database and a backup in step to check.
startup_once '^tanvel floor dialog$' "$floor_dialog" >/dev/null
"$tanvel" >/dev/null 2>"$work/stderr" &
pids+=("$!")
wait_window "^${title}\$" "$!" >/dev/null
backups="$XDG_DATA_HOME/tanvel/backup/tanvel-*.bak"
for _ in $(seq 600); do
  compgen -G "$backups" >/dev/null && break
  sleep 0.05
done
compgen -G "$backups" >/dev/null || { echo "tanvel wrote no backup at its first start" >&2; exit 1; }
stop "${pids[-1]}"
wait_gone "^${title}\$"

echo "start-up to the window shown, median of $repeats (ms):"
floor_times=() tanvel_times=()
# Alternate the two so that any drift of the machine falls on both.
for _ in $(seq "$repeats"); do
  floor_times+=("$(startup_once '^tanvel floor dialog$' "$floor_dialog")")
  tanvel_times+=("$(startup_once "^${title}\$" "$tanvel")")
done
floor_start=$(printf '%s\n' "${floor_times[@]}" | median)
tanvel_start=$(printf '%s\n' "${tanvel_times[@]}" | median)

echo "CPU and peak memory over ${seconds} s:"
start_shown '^tanvel floor picture$' "${faketime[@]}" "$floor_picture" "$work/bin"
floor_win=$window
floor_pid=$(xdotool getwindowpid "$floor_win")
programs+=("$floor_pid")
sleep 1
read -r floor_ticks floor_hwm < <(measure "$floor_pid")
kill "$floor_pid"
stop "${pids[-1]}"

start_shown "^${title}\$" "${faketime[@]}" "$tanvel"
main=$window
tanvel_pid=$(xdotool getwindowpid "$main")
programs+=("$tanvel_pid")
tanvel_to_method_page "$main"
read -r tanvel_ticks tanvel_hwm < <(measure "$tanvel_pid")
kill "$tanvel_pid"
stop "${pids[-1]}"

hz=$(getconf CLK_TCK)
awk -v fs="$floor_start" -v ts="$tanvel_start" -v fc="$floor_ticks" -v tc="$tanvel_ticks" \
    -v fm="$floor_hwm" -v tm="$tanvel_hwm" -v hz="$hz" -v s="$seconds" \
    -v fall="${floor_times[*]}" -v tall="${tanvel_times[*]}" '
function pct(t) { return 100 * t / hz / s }
function ratio(a, b) { return b > 0 ? sprintf("%.2fx", a / b) : "n/a" }
BEGIN {
  printf "  runs floor_dialog (us): %s\n  runs tanvel (us):       %s\n", fall, tall
  printf "%-28s %12s %12s %8s %s\n", "measure", "floor", "tanvel", "ratio", "goal"
  printf "%-28s %12.1f %12.1f %8s %s\n", "start-up (ms)", fs / 1000, ts / 1000, ratio(ts, fs), "<= 1.5x"
  printf "%-28s %11.2f%% %11.2f%% %8s %s\n", "CPU, % of one core", pct(fc), pct(tc), ratio(tc, fc), "<= 2x and < 3%"
  printf "%-28s %12d %12d %8s %s\n", "peak memory VmHWM (kB)", fm, tm, ratio(tm, fm), "<= 1.5x"
}'
