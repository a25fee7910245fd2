#!/usr/bin/env bash
# Writes app/startup-symbols.txt: the functions of tanvel that run from its start to the method
# choice page (the setup dialog's OK), at scales 1 and 0.75, as callgrind counts them. The link puts
# them first, in one stretch (app/CMakeLists.txt). Run it again after a change to what the program
# does before its first page; a name no longer there is left out of the link without a word.
# Usage: scripts/startup_symbols.sh [Release build folder, default build-bench]
set -euo pipefail
self=$(realpath "$0")
build=$(realpath "${1:-$(dirname "$self")/../build-bench}")
cd "$(dirname "$self")/.."
bash scripts/deps.sh bench
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$self" "$build"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- bash "$self" "$build"
fi
# The list is of the program as it now is: a stale build would name functions since renamed. The
# whole folder, as the program's first start needs the files beside it.
cmake --build "$build"
out=$PWD/app/startup-symbols.txt
export LC_ALL=C.UTF-8
libfaketime=$(compgen -G '/usr/lib/*/faketime/libfaketime.so.1' | head -n1)
title='周易Quillon V1.8'
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=bench/drive.sh
source bench/drive.sh

for scale in 1 0.75; do
  export QT_SCALE_FACTOR=$scale
  rm -rf "${work:?}/bin" "$work/data" "$work/cache"
  cp -r "$build/bin" "$work/bin"
  [ -f "$work/bin/cur_user.txt" ] || printf '1-1' >"$work/bin/cur_user.txt"
  export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
  # A first start makes the database, its backup and the pictures at this scale, as after a first
  # use; the counted one is a usual start.
  for run in first counted; do
    slow=1 prefix=()
    if [ "$run" = counted ]; then
      slow=20 prefix=(valgrind --tool=callgrind --demangle=no "--callgrind-out-file=$work/cg.$scale")
    fi
    # On the clock of the benchmark's run on the method page, libfaketime preloaded as there
    # (bench/ui_bench.sh says why not through the faketime command).
    (cd "$work/bin" && export LD_PRELOAD=$libfaketime FAKETIME='@2011-10-04 10:00:00' &&
      exec "${prefix[@]}" ./tanvel) >/dev/null 2>"$work/stderr" &
    pids+=("$!")
    main=$(wait_window "$title" "$!") || { cat "$work/stderr" >&2; exit 1; }
    if [ "$run" = first ]; then
      wait_backup || { echo "tanvel wrote no backup at its first start" >&2; exit 1; }
    fi
    tanvel_to_method_page "$main" || exit 1
    sleep $(( 3 * slow )) # every frame of the page's animation
    stop "${pids[-1]}"
    unset 'pids[-1]'
    wait_gone "$title"
  done
done

# The functions callgrind counted in tanvel itself, by their link names.
names() {
  callgrind_annotate --threshold=100 "$1" |
    sed -nE 's/^ *[0-9,]+ \([^)]*\) +[^ ]*:([^ ]+) \[.*\/tanvel\]$/\1/p' | grep -v '^0x' |
    sed "s/'[0-9]*\$//" # name'2: a call within a call of itself
}
for scale in 1 0.75; do
  names "$work/cg.$scale" >"$work/names.$scale"
  echo "scale $scale: $(wc -l <"$work/names.$scale") functions"
done
{
  echo "# The functions of tanvel that run from its start to the method choice page, at scales 1 and"
  echo "# 0.75 (scripts/startup_symbols.sh writes this file): the link puts them first, in one stretch."
  LC_ALL=C sort -u "$work"/names.*
} >"$out"
echo "$(grep -vc '^#' "$out") functions in $out"
