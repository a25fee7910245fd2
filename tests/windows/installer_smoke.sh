#!/usr/bin/env bash
# The Windows installer under wine, as a user would meet it: installs silently (/S) into a fresh
# wine prefix of its own, checks the program folder, the Start-menu entry and the entry in the list
# of programs, starts the installed program on a virtual display with the clock set to 2011-10-04,
# finds its main window, makes one reading by the time method and saves it, leaves through the exit
# button, reads the saved row and its backup with the sqlcipher command-line tool (a database made
# on Windows, read on Linux), then uninstalls silently and checks that the program is gone and the
# predictions are kept.
#
# Usage: installer_smoke.sh <tanvel-setup.exe> <cache folder>
# Screens of each step are saved in <cache folder>/logs/smoke/ (ImageMagick's import).
set -uo pipefail

# shellcheck source=../blackbox/whole_predictions.sh
source "$(dirname "${BASH_SOURCE[0]}")/../blackbox/whole_predictions.sh"

readonly TITLE="周易Quillon V1.8"

outer_smoke() {
    local installer=$1 cache=$2
    [[ -f $installer ]] || fail "no installer at '$installer'"
    local tool
    for tool in wine wineserver wineboot xvfb-run xauth xdotool sqlcipher timeout; do
        command -v "$tool" >/dev/null || fail "the tool '$tool' is not installed (scripts/deps.sh windows)"
    done
    FAKETIME_LIB=$(find_faketime_lib) || fail "libfaketime.so.1 not found"

    # A fresh prefix for every run, copied from one made once.
    local base=$cache/wine-smoke-base
    export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    if [[ ! -f $base/system.reg ]]; then
        note "making the base wine prefix"
        WINEPREFIX=$base wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
        WINEPREFIX=$base wineserver -w
    fi
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/tanvel-smoke.XXXXXX") || fail "no temporary folder"
    trap 'WINEPREFIX=$WORK/prefix wineserver -k 2>/dev/null; rm -rf "$WORK"' EXIT
    cp -a "$base" "$WORK/prefix"
    export WINEPREFIX=$WORK/prefix
    SHOTS=$cache/logs/smoke
    rm -rf "$SHOTS" && mkdir -p "$SHOTS"
    export BLACKBOX_SHOTS=$SHOTS

    local user
    user=$(ls "$WINEPREFIX/drive_c/users" | grep -v '^Public$' | head -1)
    local home=$WINEPREFIX/drive_c/users/$user
    PROGRAM=$home/AppData/Local/Programs/tanvel
    DATA=$home/AppData/Roaming/tanvel

    note "installing silently"
    timeout 300 wine "$installer" /S || fail "the silent install failed (exit code $?)"
    wineserver -w
    [[ -f $PROGRAM/tanvel.exe ]] || fail "no tanvel.exe in $PROGRAM after the install"
    [[ -f $PROGRAM/platforms/qwindows.dll || -f $PROGRAM/plugins/platforms/qwindows.dll ]] ||
        fail "the windows platform plugin was not installed"
    [[ -f $home/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/周易Quillon.lnk ]] ||
        fail "no Start-menu entry"
    # The list of programs, as the registry file holds it (wine's console shows Chinese as '?').
    local entry
    entry=$(grep -A12 '^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\tanvel\]' "$WINEPREFIX/user.reg")
    grep -q '^"DisplayVersion"="1\.8"' <<<"$entry" || fail "no version in the list of programs:"$'\n'"$entry"
    grep -qF '"DisplayName"="\x5468\x6613Quillon"' <<<"$entry" || fail "no name in the list of programs:"$'\n'"$entry"
    note "installed in $PROGRAM ($(du -sh "$PROGRAM" | cut -f1))"

    export WORK
    run_driven "${BASH_SOURCE[0]}" 1280x800

    check_saved "$DATA/tanvel.mdb" "database"
    local -a backups=("$DATA"/backup/tanvel-*.bak)
    [[ -f ${backups[0]} ]] || fail "no backup in $DATA/backup after the exit"
    check_saved "${backups[0]}" "backup"

    note "uninstalling silently"
    timeout 300 wine "$PROGRAM/uninstall.exe" /S || fail "the silent uninstall failed"
    wineserver -w
    # The uninstaller runs from a copy of itself in the temporary folder: wait for it to finish.
    local end=$((SECONDS + 60))
    while [[ -e $PROGRAM/tanvel.exe ]] && ((SECONDS < end)); do sleep 1; done
    [[ ! -e $PROGRAM ]] || fail "the program folder is still there: $(ls "$PROGRAM" | head)"
    [[ ! -e $home/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/周易Quillon.lnk ]] ||
        fail "the Start-menu entry is still there"
    grep -q 'CurrentVersion\\\\Uninstall\\\\tanvel\]' "$WINEPREFIX/user.reg" &&
        fail "the entry in the list of programs is still there"
    check_saved "$DATA/tanvel.mdb" "database kept after the uninstall"
    echo "PASS: installed, a reading made and saved, uninstalled with the predictions kept"
}

# One saved row, by the time method, for 2011-10-04.
check_saved() {
    local file=$1 what=$2 output
    [[ -f $file ]] || fail "the $what file $file does not exist"
    output=$(read_rows "$file") || fail "sqlcipher could not read the $what: $output"
    local rows
    rows=$(grep '^row|' <<<"$output" | sed 's/^row|//')
    [[ $rows == "时间起卦法|$OLE_DAY" ]] || fail "the $what holds '$rows', expected one reading by the time method for day $OLE_DAY"
    note "$what: $rows"
}

# The installed program, on the fixed clock.
start_program() {
    local program=$1 data=$2 faketime_lib=$3
    LOG=$WORK/program.log
    LD_PRELOAD=$faketime_lib FAKETIME="@$FAKE_DATE" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        wine "$program/tanvel.exe" >"$LOG" 2>&1 &
    PID=$!
}

drive_smoke() {
    local program=$1 data=$2 faketime_lib=$3
    DRIVING=1
    trap stop_program EXIT
    start_program "$program" "$data" "$faketime_lib"
    local end=$((SECONDS + 180)) id=""
    while ((SECONDS < end)); do
        alive "waiting for the main window"
        id=$(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -1)
        [[ -n $id ]] && break
        sleep 0.5
    done
    [[ -n $id ]] || fail "no window named '$TITLE' appeared"
    local WINDOW="" X="" Y="" WIDTH="" HEIGHT="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$id")"
    MAIN=$id MX=$X MY=$Y
    note "main window $WIDTH x $HEIGHT at $MX,$MY"
    sleep 3 # the database opens once the window is painted
    shot main

    predict 0 save "time"
    note "exit"
    exit_through_button
    note "the program ended normally"
}

# The windows of the program as X sees them: wine gives each the process's id.
program_windows() {
    xdotool search --onlyvisible --pid "$PID" 2>/dev/null || true
}

if [[ ${1:-} == --drive ]]; then
    shift
    drive_smoke "$@"
else
    outer_smoke "$@"
fi
