#!/usr/bin/env bash
# Start-up, CPU and peak memory of the real tanvel, each beside floors measured in the same run:
#   start-up      the main window mapped           vs floor_dialog (an empty 1000 x 700 QDialog)
#                                                  and floor_work (the work tanvel cannot leave out)
#   first frame   the main window drawn whole      vs floor_work
#   first click   a click on the start button sent at the map, until the setup dialog is drawn
#                 whole, with an empty database, 500 predictions and 100,000 with outcomes
#                                                  vs floor_dialog's first frame
#   CPU           10 s on the method choice page   vs floor_picture (a 204 x 204 picture at 10 Hz)
#   memory        VmHWM at the end of that run     and floor_work
#   walk          VmHWM after a walk of every page, with each of the three databases
#                                                  vs floor_work, and vs the walk on an empty one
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
# Programs on a fixed clock get libfaketime preloaded, not through the faketime command: each leaves
# its semaphore in /dev/shm when the program is killed, and the command refuses to start a later
# program given the same process id ("sem_open: File exists"), where the library takes it over.
libfaketime=$(compgen -G '/usr/lib/*/faketime/libfaketime.so.1' | head -n1)
faketime=(env "LD_PRELOAD=$libfaketime" 'FAKETIME=@2011-10-04 10:00:00')

# A private copy of the program folder and data folder: the run must not touch the build's
# database, nor the user's backup.
work=$(mktemp -d)
pids=() programs=()
cleanup() {
  for p in "${programs[@]}" "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$build/bin" "$work/bin"
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
# Fontconfig's own cache of the fonts, as a user's cache folder holds it: the first program to draw
# text would otherwise make it, some 400 ms that no user pays twice.
fc-list >/dev/null 2>&1 || true
tanvel=$work/bin/tanvel
floor_dialog=$build/bench/floor_dialog
floor_picture=$build/bench/floor_picture
floor_work=($build/bench/floor_work "$work/bin" "$work/bin/tanvel.mdb")
frame_watch=$build/bench/frame_watch
bench_database=$build/bench/bench_database
# shellcheck source=bench/drive.sh
source "$(dirname "$0")/drive.sh"

# Watches a start of "$@" with frame_watch (its own arguments in watch_args: the window's name, and a
# click's place if any); prints the moments it heard, as microseconds after the fork:
# "map frame [dialog-map dialog-frame]", a missing one as 0. Nothing polls, and nothing the
# program does after the last of them counts.
watch_start() {
  local t0 line pid watch fd key at map=0 frame=0 dmap=0 dframe=0 want=2 clicking=
  [ "${#watch_args[@]}" -gt 1 ] && want=4 clicking=1
  rm -f "$work/map"
  mkfifo "$work/map"
  "$frame_watch" "${watch_args[@]}" >"$work/map" &
  watch=$!
  exec {fd}<"$work/map"
  if ! read -r -t 10 line <&"$fd" || [ "$line" != ready ]; then
    echo "  frame_watch did not start" >&2
    exec {fd}<&-; stop "$watch"; return 0
  fi
  t0=$(usec)
  "$@" >/dev/null 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
  while [ "$want" -gt 0 ] && read -r -t 30 key at <&"$fd"; do
    case $key in
      map) map=$(( at - t0 )) ;;
      frame) frame=$(( at - t0 )) ;;
      dialog-map) dmap=$(( at - t0 )) ;;
      dialog-frame) dframe=$(( at - t0 )) ;;
    esac
    want=$(( want - 1 ))
  done
  exec {fd}<&-
  if [ "$map" -eq 0 ]; then
    # Not counted; say how the program ended (an X server resetting after its last client left
    # refuses connections: "could not connect to display").
    kill -0 "$pid" 2>/dev/null || echo "  $1 ended without a window: $(head -n1 "$work/stderr")" >&2
  fi
  stop "$watch"
  stop "$pid"
  wait_gone "${watch_args[0]}"
  [ "$map" -eq 0 ] && return 0
  if [ -n "$clicking" ]; then echo "$map $frame $dmap $dframe"; else echo "$map $frame"; fi
}

# Start-up of the program whose window is named $1: "map frame" in microseconds after the fork.
startup_once() {
  local name=$1
  shift
  watch_args=("$name")
  watch_start "$@"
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
  [ -z "${BENCH_SMAPS:-}" ] || cp "/proc/$1/smaps" "$BENCH_SMAPS.$(basename "$(readlink "/proc/$1/exe")").$(hwm_kb "$1")"
  echo "$(( c1 - c0 )) $(hwm_kb "$1")"
}

# One start of each, not counted, so that all read their files from the page cache. tanvel's makes
# its database once its window shows, and a backup of it, and goes on to the method page: the later
# starts are usual ones, with a database and a backup in step to check, and at a scale other than 1
# the pictures of the window, the setup dialog and the method page (every frame of its animation)
# already drawn at that scale in the cache folder, as after a first use; floor_work opens that
# database.
startup_once 'tanvel floor dialog' "$floor_dialog" >/dev/null
"$tanvel" >/dev/null 2>"$work/stderr" &
pids+=("$!")
main=$(wait_window "$title" "$!")
wait_backup || { echo "tanvel wrote no backup at its first start" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" = "$(px 1000)" ] ||
  echo "warning: tanvel's window is ${WIDTH}x$HEIGHT, not 1000 x 700 at $scale: the screen is too small for it" >&2
tanvel_to_method_page "$main" || echo "tanvel's first start did not reach the method page" >&2
sleep 3 # the page's animation shows each of its 24 frames (10 a second), drawn once at this scale
stop "${pids[-1]}"
wait_gone "$title"
startup_once 'tanvel floor work' "${floor_work[@]}" >/dev/null

echo "start-up to the window mapped and drawn, median of $repeats, at scale $scale (ms):"
dialog_times=() work_times=() tanvel_times=()
dialog_frames=() work_frames=() tanvel_frames=()
# Alternate the three so that any drift of the machine falls on all.
for _ in $(seq "$repeats"); do
  read -r m f < <(startup_once 'tanvel floor dialog' "$floor_dialog") && dialog_times+=("$m") dialog_frames+=("$f")
  read -r m f < <(startup_once 'tanvel floor work' "${floor_work[@]}") && work_times+=("$m") work_frames+=("$f")
  read -r m f < <(startup_once "$title" "$tanvel") && tanvel_times+=("$m") tanvel_frames+=("$f")
done
dialog_start=$(printf '%s\n' "${dialog_times[@]}" | median)
work_start=$(printf '%s\n' "${work_times[@]}" | median)
tanvel_start=$(printf '%s\n' "${tanvel_times[@]}" | median)
dialog_frame=$(printf '%s\n' "${dialog_frames[@]}" | median)
work_frame=$(printf '%s\n' "${work_frames[@]}" | median)
tanvel_frame=$(printf '%s\n' "${tanvel_frames[@]}" | median)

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

# The databases of the click and the walk: the one tanvel made (empty), 500 predictions, and
# 100,000 predictions with outcomes. Each replaces the last with a backup of its own, made by one
# start that is not counted, so every counted start is a usual one.
use_database() {
  local readings=$1 outcomes=$2 pid backed=1
  rm -rf "$XDG_DATA_HOME/tanvel/backup"
  if [ "$readings" -gt 0 ]; then
    "$bench_database" "$work/bin/tanvel.mdb" "$readings" "$outcomes" || return 1
  fi
  "$tanvel" >/dev/null 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
  wait_window "$title" "$pid" >/dev/null || return 1
  wait_backup || backed=
  stop "$pid"
  wait_gone "$title"
  [ -n "$backed" ] || { echo "tanvel wrote no backup of the database of $readings" >&2; return 1; }
}

# The newest window of the process $1 other than its main window $2, waited for up to 5 s.
wait_other() {
  local w
  for _ in $(seq 100); do
    w=$(other_windows "$1" "$2" | tail -n1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.05
  done
  echo "  no window opened (walk step ${step:-})" >&2
  return 1
}
# Waits until the window $1 of the walk's program is gone.
wait_closed() {
  for _ in $(seq 100); do
    other_windows "$pid" "$main" | grep -qx "$1" || return 0
    sleep 0.05
  done
  echo "  a window stayed open (walk step ${step:-})" >&2
  return 1
}
wait_no_other() {
  for _ in $(seq 100); do
    [ -z "$(other_windows "$1" "$2")" ] && return 0
    sleep 0.05
  done
  echo "  a window stayed open (walk step ${step:-})" >&2
  return 1
}

# A walk of every page as a user takes it, by clicks at the places the pages put their buttons
# (logical pixels of the main window): the number and the character pages; the history page and
# the newest saved reading opened again; the statistics page; the profile; the about box; then a
# reading by the time method with its score and advice windows, saved; the statistics page again.
# Prints "VmHWM VmRSS" in kB at its end; a step that does not go as planned is said on stderr.
walk() {
  local main=$1 pid w step
  pid=$(xdotool getwindowpid "$main")
  go() { step=$1; [ -z "${BENCH_TRACE:-}" ] || echo "  walk: $1 $(usec) before it VmHWM $(hwm_kb "$pid") VmRSS $(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status") kB" >&2; click "$main" "$2" "$3"; sleep "${4:-0.7}"; }
  # OK of the program's own message: at 161 alone (a notice), at 92 beside Cancel (a question).
  # Another window may follow it at once (the setup dialog after the question before a new one).
  answer() { w=$(wait_other "$pid" "$main") && click "$w" $(( $1 + 42 )) 230 && wait_closed "$w"; }
  # A question asked only when a reading is shown (the history page opened one).
  answer_if_any() { sleep 0.5; [ -z "$(other_windows "$pid" "$main")" ] || answer "$1"; }
  escape() { w=$(wait_other "$pid" "$main") && sleep "$1" && xdotool key Escape && wait_no_other "$pid" "$main"; }
  # A dialog shown before it takes clicks (its first paint still to come) is clicked again.
  setup_ok() {
    for _ in 1 2 3; do
      w=$(wait_other "$pid" "$main") || return 1
      click "$w" 152 251
      sleep 1
      [ -z "$(other_windows "$pid" "$main")" ] && { sleep 0.2; return 0; }
    done
    wait_no_other "$pid" "$main"
  }
  sleep 1
  go start 82 123 0; setup_ok
  go method 381 509 0.2; go next 485 620 1
  go start 82 123 0; answer 92; setup_ok
  go method 381 541 0.2; go next 485 620 1
  go history 82 175 0; answer 92; sleep 1
  go select 290 175 0.3; go view 522 636
  go statistics 82 391 0; answer_if_any 92; sleep 1
  go profile 82 227 1
  go about 82 339 0; escape 0.5
  go start 82 123 0; setup_ok
  go method 381 479 0.2; go next 485 620
  go cast 330 444 3; go confirm-page 792 655
  go confirm 472 540
  go score 521 344 0; escape 1.5
  go advice 653 344 0; escape 0.5
  go save 276 368 0; answer 161
  go statistics 82 391 0; answer 92; sleep 1
  [ -z "$(other_windows "$pid" "$main")" ] || echo "  the walk left a window open" >&2
  [ -z "${BENCH_SMAPS:-}" ] || cp "/proc/$pid/smaps" "$BENCH_SMAPS.walk.$(hwm_kb "$pid")"
  echo "$(hwm_kb "$pid") $(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
}

# Walks and first clicks per database.
walk_faketime=(env "LD_PRELOAD=$libfaketime" 'FAKETIME=@2021-01-05 10:00:00') # after every bench prediction's day: no warning
declare -A click_ms walk_hwm walk_rss
dialog_click_frames=()
for db in "0 0" "500 0" "100000 100000"; do
  read -r readings outcomes <<<"$db"
  use_database "$readings" "$outcomes" || continue
  clicks=()
  for _ in $(seq "$repeats"); do
    read -r m f < <(startup_once 'tanvel floor dialog' "$floor_dialog") && dialog_click_frames+=("$f")
    watch_args=("$title" "$(px 82)" "$(px 123)")
    read -r m f dm df < <(watch_start "$tanvel")
    [ "${df:-0}" -gt 0 ] && clicks+=("$(( df - m ))")
  done
  click_ms[$readings]=$(printf '%s\n' "${clicks[@]}" | median)
  echo "  first click with $readings predictions ($outcomes outcomes), runs (us): ${clicks[*]}"
  start_shown "$title" "${walk_faketime[@]}" "$tanvel" || continue
  main=$window
  tanvel_pid=$(xdotool getwindowpid "$main")
  programs+=("$tanvel_pid")
  read -r walk_hwm[$readings] walk_rss[$readings] < <(walk "$main" || true)
  kill "$tanvel_pid"
  stop "${pids[-1]}"
  wait_gone "$title"
done
dialog_frame_all=$(printf '%s\n' "${dialog_frames[@]}" "${dialog_click_frames[@]}" | median)

hz=$(getconf CLK_TCK)
awk -v ds="$dialog_start" -v ws="$work_start" -v ts="$tanvel_start" \
    -v df="$dialog_frame" -v wf="$work_frame" -v tf="$tanvel_frame" -v dfa="$dialog_frame_all" \
    -v pc="$picture_ticks" -v wc="$work_ticks" -v tc="$tanvel_ticks" \
    -v pm="$picture_hwm" -v wm="$work_hwm" -v tm="$tanvel_hwm" -v hz="$hz" -v s="$seconds" \
    -v c0="${click_ms[0]:-0}" -v c500="${click_ms[500]:-0}" -v c100k="${click_ms[100000]:-0}" \
    -v h0="${walk_hwm[0]:-0}" -v h500="${walk_hwm[500]:-0}" -v h100k="${walk_hwm[100000]:-0}" \
    -v r0="${walk_rss[0]:-0}" -v r500="${walk_rss[500]:-0}" -v r100k="${walk_rss[100000]:-0}" \
    -v dall="${dialog_times[*]}" -v wall="${work_times[*]}" -v tall="${tanvel_times[*]}" \
    -v dfall="${dialog_frames[*]}" -v wfall="${work_frames[*]}" -v tfall="${tanvel_frames[*]}" '
function pct(t) { return 100 * t / hz / s }
function ratio(a, b) { return (a > 0 && b > 0) ? sprintf("%.2fx", a / b) : "n/a" }
BEGIN {
  printf "  runs floor_dialog map (us): %s\n  runs floor_work map (us):   %s\n  runs tanvel map (us):       %s\n", dall, wall, tall
  printf "  runs floor_dialog drawn (us): %s\n  runs floor_work drawn (us):   %s\n  runs tanvel drawn (us):       %s\n", dfall, wfall, tfall
  printf "%-30s %13s %11s %11s %12s %10s  %s\n", "measure", "first floor", "floor_work", "tanvel", "vs first", "vs work", "goal"
  printf "%-30s %13.1f %11.1f %11.1f %12s %10s  %s\n", "start-up, mapped (ms)", ds / 1000, ws / 1000, ts / 1000,
         ratio(ts, ds), ratio(ts, ws), "<= 1.3x first"
  printf "%-30s %13.1f %11.1f %11.1f %12s %10s  %s\n", "first full frame (ms)", df / 1000, wf / 1000, tf / 1000,
         ratio(tf, df), ratio(tf, wf), "<= 1.2x work"
  printf "%-30s %13.1f %11.1f %11.1f %12s %10s  %s\n", "  black after the map (ms)", (df - ds) / 1000, (wf - ws) / 1000,
         (tf - ts) / 1000, "", "", ""
  printf "%-30s %13.1f %11s %11.1f %12s %10s  %s\n", "first click, empty (ms)", dfa / 1000, "", c0 / 1000, ratio(c0, dfa), "", "<= 1.5x first"
  printf "%-30s %13.1f %11s %11.1f %12s %10s  %s\n", "first click, 500 (ms)", dfa / 1000, "", c500 / 1000, ratio(c500, dfa), "", "<= 1.5x first"
  printf "%-30s %13.1f %11s %11.1f %12s %10s  %s\n", "first click, 100,000 (ms)", dfa / 1000, "", c100k / 1000, ratio(c100k, dfa), "", "<= 1.5x first"
  printf "%-30s %12.2f%% %10.2f%% %10.2f%% %12s %10s  %s\n", "CPU, % of one core", pct(pc), pct(wc), pct(tc),
         ratio(tc, pc), ratio(tc, wc), "<= 2x first and < 3%"
  printf "%-30s %13d %11d %11d %12s %10s  %s\n", "peak memory VmHWM (kB)", pm, wm, tm, ratio(tm, pm), ratio(tm, wm), "<= 1.5x first"
  printf "%-30s %13s %11d %11d %12s %10s  %s\n", "walk, empty: VmHWM (kB)", "", wm, h0, "", ratio(h0, wm), "<= 1.3x work"
  printf "%-30s %13s %11d %11d %12s %10s  %s\n", "walk, 500: VmHWM (kB)", "", wm, h500, "", ratio(h500, wm), "<= 1.3x work"
  printf "%-30s %13s %11d %11d %12s %10s  %s\n", "walk, 100,000: VmHWM (kB)", "", wm, h100k, "", ratio(h100k, wm), "<= 1.3x work"
  printf "%-30s %13s %11s %11d %12s %10s  %s\n", "  100,000 vs empty walk", "", "", h100k, "", ratio(h100k, h0), "<= 1.3x empty"
  printf "%-30s %13s %11s %11s\n", "  VmRSS at the walk'"'"'s end (kB)", r0, r500, r100k
  printf "first floor: floor_dialog for start-up and clicks, floor_picture for CPU and memory\n"
}'
