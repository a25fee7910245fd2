#!/usr/bin/env bash
# The whole main window on small screens, under a real window manager (openbox): on a 1920 x 1040
# screen at a scale of 1.5 (a 1920 x 1080 laptop at 150 % less its taskbar) and on a 1280 x 720 screen
# at 1x, the window is drawn at a scale just small enough that it lies wholly on the screen, title bar
# included, and its exit button, at the very bottom, takes a click and ends the program. (On the small
# screen the window is zoomed out below 1x; its dialogs keep their size.)
#
# Usage: window_fit.sh <program folder>
set -uo pipefail

# shellcheck source=whole_predictions.sh
source "$(dirname "${BASH_SOURCE[0]}")/whole_predictions.sh"

readonly TITLE='周易Quillon V1.8'

outer_fit() {
    copy_program "${1:-}" windowfit xvfb-run xauth xdotool xwininfo xprop openbox timeout
    note "1920 x 1040 at a scale of 1.5"
    QT_SCALE_FACTOR=1.5 run_driven "${BASH_SOURCE[0]}" 1920x1040
    note "1280 x 720 at 1x"
    run_driven "${BASH_SOURCE[0]}" 1280x720
    echo "PASS: at 1.5 on 1920 x 1040 and at 1x on 1280 x 720 the whole window is on the screen and exits"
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

# Scaled logical pixels, rounded: scaled 82.5 1.4 -> 116
scaled() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d", v * s + 0.5 }'; }

drive_fit() {
    local program=$1 data=$2 faketime_lib=$3
    DRIVING=1
    trap stop_all EXIT
    local screen_w screen_h
    read -r screen_w screen_h < <(xdpyinfo 2>/dev/null | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
    [[ -n $screen_w ]] || read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
    openbox --sm-disable >"$data/openbox.log" 2>&1 &
    WM_PID=$!
    sleep 2
    kill -0 "$WM_PID" 2>/dev/null || fail "openbox did not start: $(cat "$data/openbox.log")"

    start_program "$program" "$data" "$faketime_lib"
    wait_named "$TITLE" "the main window"
    MAIN=$WIN
    sleep 2

    # The window's own area on the screen, and the frame the window manager put around it.
    local x y w h left right top bottom
    read -r x y w h < <(xwininfo -id "$MAIN" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}')
    read -r left right top bottom < <(xprop -id "$MAIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')
    [[ -n $bottom ]] || fail "the window manager gave the window no frame extents"
    note "window at $x,$y size ${w}x$h, frame $left $right $top $bottom, screen ${screen_w}x$screen_h"
    local scale
    scale=$(awk -v w="$w" 'BEGIN { printf "%.2f", w / 1000 }')
    ((x - left >= 0 && y - top >= 0 && x + w + right <= screen_w && y + h + bottom <= screen_h)) ||
        fail "the window with its frame ($((x - left)),$((y - top)) to $((x + w + right)),$((y + h + bottom))) is not wholly on the ${screen_w}x$screen_h screen"
    # Just small enough: the program keeps room only for a generous title bar.
    ((h + top + bottom > screen_h - 80)) || fail "the window (height $h at scale $scale) is smaller than it needs to be"
    [[ $(scaled 700 "$scale") == "$h" || $(scaled 700 "$scale") == $((h - 1)) || $(scaled 700 "$scale") == $((h + 1)) ]] ||
        fail "the window is ${w}x$h, not 1000 x 700 at one scale"

    note "exit through the exit button at the bottom, at scale $scale"
    click $((x + $(scaled 82 "$scale"))) $((y + $(scaled 671 "$scale")))
    # Below 1 the main window is shown zoomed out, and its dialogs at their own size.
    local dialog_scale ask_w ask_h ask
    dialog_scale=$(awk -v s="$scale" 'BEGIN { print (s < 1 ? 1 : s) }')
    ask_w=$(scaled 408 "$dialog_scale") ask_h=$(scaled 270 "$dialog_scale")
    local end=$((SECONDS + 30))
    while :; do
        ((SECONDS < end)) || fail "the exit question did not appear"
        alive "waiting for the exit question"
        for ask in $(program_windows); do
            [[ $ask == "$MAIN" ]] && continue
            local WINDOW="" X="" Y="" WIDTH="" HEIGHT="" SCREEN=""
            eval "$(xdotool getwindowgeometry --shell "$ask" 2>/dev/null)"
            read -r X Y < <(xwininfo -id "$ask" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
            ((WIDTH >= ask_w - 2 && WIDTH <= ask_w + 2 && HEIGHT >= ask_h - 2 && HEIGHT <= ask_h + 2)) && break 2
        done
        sleep 0.2
    done
    click $((X + $(scaled 134 "$dialog_scale"))) $((Y + $(scaled 230 "$dialog_scale")))
    wait_exit
}

if [[ ${1:-} == --drive ]]; then
    shift
    drive_fit "$@"
else
    outer_fit "$@"
fi
