#!/usr/bin/env bash
# Start-up, CPU and peak memory of the real tanvel, each beside floors measured in the same run:
#   start-up   the main window mapped           vs floor_dialog (an empty 1000 x 700 QDialog)
#                                               and floor_work (the work tanvel cannot leave out)
#   CPU        10 s on the method choice page   vs floor_picture (a 204 x 204 picture at 10 Hz)
#   memory     VmHWM at the end of that run     and floor_work
# At the scale in QT_SCALE_FACTOR (all programs alike); see bench/README.md.
# Usage: bench/ui_bench.sh <build folder> [start-up repeats]   (needs an X display: see scripts/bench.sh)
set -euo pipefail
export LC_ALL=C.UTF-8

# A desktop session has a message bus. Without one, the accessibility bridge of every Qt program
# whose window has a child widget asks libdbus to launch a bus (a fork and a search of the PATH
# for dbus-launch) before the window maps: a cost of the bare X server, not of the program.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- bash "$0" "$@"
fi

build=$(realpath "$1")
repeats=${2:-7}
seconds=10
scale=${QT_SCALE_FACTOR:-1}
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
floor_work=($build/bench/floor_work "$work/bin" "$work/bin/tanvel.mdb")
map_watch=$build/bench/map_watch

usec() { local t=$EPOCHREALTIME; echo "${t/./}"; }
# Logical pixels of the program's windows in screen pixels.
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# Polls until a visible window whose name is $1 exists; prints its id. With a process id as $2,
# gives up as soon as that process has ended. Used to drive the programs, not to time them.
wait_window() {
  local deadline=$(( $(usec) + 30000000 )) id
  until id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$id" ]; do
    [ "$(usec)" -lt "$deadline" ] || { echo "no window named $1" >&2; return 1; }
    if [ -n "${2:-}" ] && ! kill -0 "$2" 2>/dev/null; then return 1; fi
    sleep 0.02
  done
  echo "$id"
}

wait_gone() {
  while xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; do sleep 0.02; done
}

stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Microseconds from fork to the X server's map of the window named $1: map_watch hears of the map
# from the server itself, so nothing polls and nothing the program does after the map counts.
startup_once() {
  local name=$1 t0 line pid watch fd
  shift
  rm -f "$work/map"
  mkfifo "$work/map"
  "$map_watch" "$name" >"$work/map" &
  watch=$!
  exec {fd}<"$work/map"
  if ! read -r -t 10 line <&"$fd" || [ "$line" != ready ]; then
    echo "  map_watch did not start" >&2
    exec {fd}<&-; stop "$watch"; return 0
  fi
  t0=$(usec)
  "$@" >/dev/null 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
  if ! read -r -t 30 line <&"$fd"; then
    # Not counted; say how the program ended (an X server resetting after its last client left
    # refuses connections: "could not connect to display").
    kill -0 "$pid" 2>/dev/null || echo "  $1 ended without a window: $(head -n1 "$work/stderr")" >&2
    exec {fd}<&-; stop "$watch"; stop "$pid"
    return 0
  fi
  exec {fd}<&-
  wait "$watch" 2>/dev/null || true
  wait_window "$name" "$pid" >/dev/null || true
  stop "$pid"
  wait_gone "$name"
  echo $(( line - t0 ))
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

# A click at logical pixels of a window.
click() { xdotool mousemove --window "$1" "$(px "$2")" "$(px "$3")" sleep 0.1 click 1; }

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

# One start of each, not counted, so that all read their files from the page cache. tanvel's makes
# its database once its window shows, and a backup of it: the later starts are usual ones, with a
# database and a backup in step to check; floor_work opens that database.
startup_once 'tanvel floor dialog' "$floor_dialog" >/dev/null
"$tanvel" >/dev/null 2>"$work/stderr" &
pids+=("$!")
main=$(wait_window "$title" "$!")
backups="$XDG_DATA_HOME/tanvel/backup/tanvel-*.bak"
for _ in $(seq 600); do
  compgen -G "$backups" >/dev/null && break
  sleep 0.05
done
compgen -G "$backups" >/dev/null || { echo "tanvel wrote no backup at its first start" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" = "$(px 1000)" ] ||
  echo "warning: tanvel's window is ${WIDTH}x$HEIGHT, not 1000 x 700 at $scale: the screen is too small for it" >&2
stop "${pids[-1]}"
wait_gone "$title"
startup_once 'tanvel floor work' "${floor_work[@]}" >/dev/null

echo "start-up to the window mapped, median of $repeats, at scale $scale (ms):"
dialog_times=() work_times=() tanvel_times=()
# Alternate the three so that any drift of the machine falls on all.
for _ in $(seq "$repeats"); do
  dialog_times+=("$(startup_once 'tanvel floor dialog' "$floor_dialog")")
  work_times+=("$(startup_once 'tanvel floor work' "${floor_work[@]}")")
  tanvel_times+=("$(startup_once "$title" "$tanvel")")
done
dialog_start=$(printf '%s\n' "${dialog_times[@]}" | median)
work_start=$(printf '%s\n' "${work_times[@]}" | median)
tanvel_start=$(printf '%s\n' "${tanvel_times[@]}" | median)

echo "CPU and peak memory over ${seconds} s:"
# Prints "ticks hwm_kb" of a floor shown under the name $1.
floor_run() {
  local name=$1 pid
  shift
  start_shown "$name" "${faketime[@]}" "$@"
  pid=$(xdotool getwindowpid "$window")
  programs+=("$pid")
  sleep 1
  measure "$pid"
  kill "$pid"
  stop "${pids[-1]}"
  wait_gone "$name"
}
read -r picture_ticks picture_hwm < <(floor_run 'tanvel floor picture' "$floor_picture" "$work/bin")
read -r work_ticks work_hwm < <(floor_run 'tanvel floor work' "${floor_work[@]}")

start_shown "$title" "${faketime[@]}" "$tanvel"
main=$window
tanvel_pid=$(xdotool getwindowpid "$main")
programs+=("$tanvel_pid")
tanvel_to_method_page "$main"
read -r tanvel_ticks tanvel_hwm < <(measure "$tanvel_pid")
kill "$tanvel_pid"
stop "${pids[-1]}"

hz=$(getconf CLK_TCK)
awk -v ds="$dialog_start" -v ws="$work_start" -v ts="$tanvel_start" \
    -v pc="$picture_ticks" -v wc="$work_ticks" -v tc="$tanvel_ticks" \
    -v pm="$picture_hwm" -v wm="$work_hwm" -v tm="$tanvel_hwm" -v hz="$hz" -v s="$seconds" \
    -v dall="${dialog_times[*]}" -v wall="${work_times[*]}" -v tall="${tanvel_times[*]}" '
function pct(t) { return 100 * t / hz / s }
function ratio(a, b) { return b > 0 ? sprintf("%.2fx", a / b) : "n/a" }
BEGIN {
  printf "  runs floor_dialog (us): %s\n  runs floor_work (us):   %s\n  runs tanvel (us):       %s\n", dall, wall, tall
  printf "%-24s %13s %11s %11s %12s %10s  %s\n", "measure", "first floor", "floor_work", "tanvel", "vs first", "vs work", "goal (vs first)"
  printf "%-24s %13.1f %11.1f %11.1f %12s %10s  %s\n", "start-up (ms)", ds / 1000, ws / 1000, ts / 1000,
         ratio(ts, ds), ratio(ts, ws), "<= 1.3x"
  printf "%-24s %12.2f%% %10.2f%% %10.2f%% %12s %10s  %s\n", "CPU, % of one core", pct(pc), pct(wc), pct(tc),
         ratio(tc, pc), ratio(tc, wc), "<= 2x and < 3%"
  printf "%-24s %13d %11d %11d %12s %10s  %s\n", "peak memory VmHWM (kB)", pm, wm, tm, ratio(tm, pm), ratio(tm, wm), "<= 1.5x"
  printf "first floor: floor_dialog for start-up, floor_picture for CPU and memory\n"
}'
