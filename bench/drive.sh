# shellcheck shell=bash disable=SC2154  # scale: set by the script that sources this file
# Drives the real tanvel (or a floor) on an X display with xdotool; sourced by bench/ui_bench.sh and
# scripts/startup_symbols.sh, which set `scale` (QT_SCALE_FACTOR). `slow` (default 1) stretches
# every wait, for a program run under valgrind.

usec() { local t=$EPOCHREALTIME; echo "${t/./}"; }
# Logical pixels of the program's windows in screen pixels.
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# Polls until a visible window whose name is $1 exists; prints its id. With a process id as $2,
# gives up as soon as that process has ended. Used to drive the programs, not to time them.
wait_window() {
  local deadline=$(( $(usec) + 30000000 * ${slow:-1} )) id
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

# Waits up to 30 s for a backup of the database, which tanvel writes once its window shows; fails
# when none came.
wait_backup() {
  for _ in $(seq 600); do
    compgen -G "$XDG_DATA_HOME/tanvel/backup/tanvel-*.bak" >/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# Visible top-level windows of a process other than $2.
other_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "$2" || true; }

# A click at logical pixels of a window.
click() { xdotool mousemove --window "$1" "$(px "$2")" "$(px "$3")" sleep 0.1 click 1; }

# Drives tanvel to the method choice page: start button, then OK in the setup dialog.
tanvel_to_method_page() {
  local main=$1 pid dlg s=${slow:-1}
  pid=$(xdotool getwindowpid "$main")
  sleep "$s"
  if [ -n "$(other_windows "$pid" "$main")" ]; then
    echo "tanvel shows a message at start-up" >&2; return 1
  fi
  click "$main" $((3 + 79)) $((98 + 25))
  for _ in $(seq $(( 100 * s ))); do
    dlg=$(other_windows "$pid" "$main" | head -n1)
    [ -n "$dlg" ] && break
    sleep 0.05
  done
  [ -n "$dlg" ] || { echo "the setup dialog did not open" >&2; return 1; }
  # Under valgrind the dialog maps well before it takes clicks.
  [ "$s" -eq 1 ] || sleep "$s"
  click "$dlg" $((110 + 42)) $((236 + 15))
  # The pointer leaves the page so that no hover or tooltip runs while the page is measured.
  xdotool mousemove 0 0
  sleep "$s"
  if [ -n "$(other_windows "$pid" "$main")" ]; then
    echo "the setup dialog did not end with OK" >&2; return 1
  fi
}
