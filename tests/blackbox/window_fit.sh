#!/usr/bin/env bash
# Whole and readable on the screens people have, under a real window manager (openbox; a 40-pixel
# margin at the bottom of the screen in its configuration stands in for a taskbar): a 1366 x 768
# laptop with its taskbar, 1280 x 720, 1920 x 1080 at 150 % with its taskbar, 2560 x 1440 at 200 %,
# and a scale of 0.75 asked for by the user. On each, the main window and its dialogs (the about
# box, the setup dialog, a notice over it, the exit question) lie wholly on the screen's free area,
# each a window of its own over the main window, and each looks like the same window at 1x made
# smaller or larger: nothing drawn at the wrong size, nothing cut off at an edge. The program finds
# its scale before it starts where the X server tells enough, and starts twice where not. The exit
# button, at the very bottom, takes a click and ends the program.
#
# Usage: window_fit.sh <program folder> <screen_picture tool>
#        BLACKBOX_SHOTS=<folder> keeps there the pictures of a window that does not look right.
set -uo pipefail

# shellcheck source=whole_predictions.sh
source "$(dirname "${BASH_SOURCE[0]}")/whole_predictions.sh"

readonly TITLE='周易Quillon V1.8'
readonly TASKBAR=40

outer_fit() {
    copy_program "${1:-}" windowfit xvfb-run xauth xdotool xwininfo xprop openbox timeout
    FIT_PICTURE=${2:-}
    [[ -x $FIT_PICTURE ]] || fail "no screen_picture tool at '$FIT_PICTURE'"
    export FIT_PICTURE FIT_REFERENCES=$WORK/references
    mkdir -p "$FIT_REFERENCES"
    # name, screen, taskbar, QT_SCALE_FACTOR, whether the program must make itself smaller, how
    # often it starts: once where it foresees its scale from the X server, twice where per-screen
    # factors (QT_SCREEN_SCALE_FACTORS) leave that to Qt
    local cases=(
        "reference 1600x1200 0 - no once"
        "laptop 1366x768 $TASKBAR - yes once"
        "small 1280x720 0 - yes twice"
        "full-hd-150 1920x1080 $TASKBAR 1.5 yes once"
        "qhd-200 2560x1440 0 2 yes once"
        "three-quarters 1366x768 $TASKBAR 0.75 no once"
    )
    local c name screen taskbar scale shrinks starts
    for c in "${cases[@]}"; do
        read -r name screen taskbar scale shrinks starts <<<"$c"
        note "$name: $screen, taskbar $taskbar, scale $scale, starts $starts"
        export FIT_NAME=$name FIT_TASKBAR=$taskbar FIT_SHRINKS=$shrinks FIT_STARTS=$starts
        if [[ $scale == - ]]; then unset QT_SCALE_FACTOR; else export QT_SCALE_FACTOR=$scale; fi
        if [[ $starts == twice ]]; then export QT_SCREEN_SCALE_FACTORS=1; else unset QT_SCREEN_SCALE_FACTORS; fi
        run_driven "${BASH_SOURCE[0]}" "$screen"
    done
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
    echo "PASS: on every screen the main window and its dialogs are whole, on the free area, and exit works"
}

shot() {
    [[ $1 == failure ]] || return 0
    local id
    for id in $(program_windows); do
        echo "window $id: $(xdotool getwindowgeometry "$id" 2>/dev/null | tr '\n' ' ')" >&2
    done
}

WM_PID=""
stop_all() {
    stop_program
    [[ -n $WM_PID ]] && kill -TERM "$WM_PID" 2>/dev/null
}

# The program's visible window named $1; sets WIN.
wait_named() {
    local end=$((SECONDS + 120)) id
    while ((SECONDS < end)); do
        alive "waiting for $2"
        id=$(xdotool search --onlyvisible --pid "$PID" --name "^$1\$" 2>/dev/null | head -n1)
        [[ -n $id ]] && { WIN=$id; return 0; }
        sleep 0.2
    done
    fail "$2 did not appear"
}

# A visible window of the program other than those given; sets WIN.
wait_other() {
    local what=$1 end=$((SECONDS + 30)) id skip
    shift
    while ((SECONDS < end)); do
        alive "waiting for $what"
        for id in $(program_windows); do
            for skip in "$@"; do [[ $id == "$skip" ]] && continue 2; done
            WIN=$id
            return 0
        done
        sleep 0.2
    done
    fail "$what did not appear as a window of its own"
}

# Scaled logical pixels, rounded: scaled 82.5 1.4 -> 116
scaled() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# The window's own area (X Y W H) and its frame (LEFT RIGHT TOP BOTTOM, zero without one).
read_geometry() {
    read -r GX GY GW GH < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}')
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
    read -r FL FR FT FB <<<"${extents:-0 0 0 0}"
}

# Fails unless the window $1 ($2 names it), frame included, lies on the free area of the screen.
check_on_free_area() {
    read_geometry "$1"
    local free_h=$((SCREEN_H - FIT_TASKBAR))
    note "$2 at $GX,$GY size ${GW}x$GH, frame $FL $FR $FT $FB"
    ((GX - FL >= 0 && GY - FT >= 0 && GX + GW + FR <= SCREEN_W && GY + GH + FB <= free_h)) ||
        fail "$2 with its frame ($((GX - FL)),$((GY - FT)) to $((GX + GW + FR)),$((GY + GH + FB))) is not wholly on the ${SCREEN_W}x$free_h free area"
}

# The picture of the window now on the screen, beside the same window at 1x: in the reference run
# it becomes the reference, in the others it must look the same.
check_picture() {
    local id=$1 what=$2 file=$3
    read_geometry "$id"
    # The pointer off every window, so no button shows its face under the pointer.
    xdotool mousemove --sync "$((SCREEN_W - 1))" "$((SCREEN_H - 1))"
    sleep 0.5
    local shot=$DATA_DIR/$FIT_NAME-$file.png
    env -u QT_SCALE_FACTOR QT_QPA_PLATFORM=xcb "$FIT_PICTURE" grab "$GX" "$GY" "$GW" "$GH" "$shot" ||
        fail "could not take the picture of $what"
    if [[ $FIT_NAME == reference ]]; then
        cp "$shot" "$FIT_REFERENCES/$file.png"
        return 0
    fi
    local verdict
    verdict=$("$FIT_PICTURE" same "$FIT_REFERENCES/$file.png" "$shot")
    local rc=$?
    note "$what against 1x: $verdict"
    if ((rc != 0)); then
        [[ -n ${BLACKBOX_SHOTS:-} ]] && cp "$shot" "$BLACKBOX_SHOTS/" && cp "$FIT_REFERENCES/$file.png" "$BLACKBOX_SHOTS/reference-$file.png"
        fail "$what does not look like itself at 1x (cut off or drawn at the wrong size)"
    fi
}

# A dialog of the program: a window of its own, over the main window, on the free area, and the
# same picture as at 1x.
check_dialog() {
    local id=$1 what=$2 file=$3
    [[ $id != "$MAIN" ]] || fail "$what is drawn in the main window, not as a window of its own"
    check_on_free_area "$id" "$what"
    local cx=$((GX + GW / 2)) cy=$((GY + GH / 2))
    ((cx >= MX && cx <= MX + MW && cy >= MY && cy <= MY + MH)) || fail "$what is not over the main window"
    check_picture "$id" "$what" "$file"
}

drive_fit() {
    local program=$1 data=$2 faketime_lib=$3
    DRIVING=1
    DATA_DIR=$data
    trap stop_all EXIT
    read -r SCREEN_W SCREEN_H < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
    # openbox's own configuration, with the bottom margin that a taskbar keeps.
    sed "/<margins>/,/<\/margins>/ s|<bottom>[0-9]*</bottom>|<bottom>$FIT_TASKBAR</bottom>|" /etc/xdg/openbox/rc.xml >"$data/rc.xml"
    openbox --config-file "$data/rc.xml" --sm-disable >"$data/openbox.log" 2>&1 &
    WM_PID=$!
    sleep 2
    kill -0 "$WM_PID" 2>/dev/null || fail "openbox did not start: $(cat "$data/openbox.log")"

    start_program "$program" "$data" "$faketime_lib"
    wait_named "$TITLE" "the main window"
    MAIN=$WIN
    sleep 2

    check_on_free_area "$MAIN" "the main window"
    MX=$GX MY=$GY MW=$GW MH=$GH
    # A second start shows in the environment the program was started again with.
    local restarted=once
    tr '\0' '\n' <"/proc/$PID/environ" | grep -qx 'TANVEL_SCALE_CHOSEN=restarted' && restarted=twice
    [[ $restarted == "$FIT_STARTS" ]] || fail "the program started $restarted, not $FIT_STARTS, to find its scale"
    local scale
    scale=$(awk -v w="$MW" 'BEGIN { printf "%.4f", w / 1000 }')
    local h700
    h700=$(scaled 700 "$scale")
    ((h700 >= MH - 1 && h700 <= MH + 1)) || fail "the window is ${MW}x$MH, not 1000 x 700 at one scale"
    if [[ $FIT_SHRINKS == yes ]]; then
        # Just small enough: the program keeps room only for a generous title bar.
        ((MH + FT + FB > SCREEN_H - FIT_TASKBAR - 80)) || fail "the window (height $MH at scale $scale) is smaller than it needs to be"
    fi
    check_picture "$MAIN" "the main window" main

    note "the about box"
    click $((MX + $(scaled 82 "$scale"))) $((MY + $(scaled 339 "$scale")))
    wait_other "the about box" "$MAIN"
    local about=$WIN
    sleep 1
    check_dialog "$about" "the about box" about
    xdotool key Escape
    wait_gone "$about" "the about box"

    note "the setup dialog and a notice over it"
    click $((MX + $(scaled 82 "$scale"))) $((MY + $(scaled 123 "$scale")))
    wait_other "the setup dialog" "$MAIN"
    local setup=$WIN
    sleep 1
    check_dialog "$setup" "the setup dialog" setup
    local sx=$GX sy=$GY
    click $((sx + $(scaled 342 "$scale"))) $((sy + $(scaled 102 "$scale")))
    wait_other "the notice about the user" "$MAIN" "$setup"
    local notice=$WIN
    sleep 1
    check_dialog "$notice" "the notice about the user" notice
    xdotool key Escape
    wait_gone "$notice" "the notice"
    click $((sx + $(scaled 304 "$scale"))) $((sy + $(scaled 251 "$scale")))
    wait_gone "$setup" "the setup dialog"

    note "exit through the exit button at the bottom"
    click $((MX + $(scaled 82 "$scale"))) $((MY + $(scaled 671 "$scale")))
    wait_other "the exit question" "$MAIN"
    local question=$WIN
    sleep 1
    check_dialog "$question" "the exit question" exit
    click $((GX + $(scaled 134 "$scale"))) $((GY + $(scaled 230 "$scale")))
    wait_exit
}

if [[ ${1:-} == --drive ]]; then
    shift
    drive_fit "$@"
else
    outer_fit "$@"
fi
