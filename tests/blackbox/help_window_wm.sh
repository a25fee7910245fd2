#!/usr/bin/env bash
# The help book that the setup dialog opens after the already-predicted question, on a virtual
# display with a real window manager (openbox), driven from outside with xdotool: the window must
# appear wholly on the screen, in front, take a click while the main window runs modally, stay open
# after the setup dialog has ended, and close through the window manager. The main window must go on
# working afterwards.
#
# Usage: help_window_wm.sh <program folder>
set -uo pipefail

# shellcheck source=whole_predictions.sh
source "$(dirname "${BASH_SOURCE[0]}")/whole_predictions.sh"

readonly SCREEN_W=1280 SCREEN_H=800

outer_help() {
    copy_program "${1:-}" helpwm xvfb-run xauth xdotool xwininfo openbox timeout
    run_driven "${BASH_SOURCE[0]}" "${SCREEN_W}x${SCREEN_H}"
    echo "PASS: the help window opened from the setup dialog is in front, takes clicks and closes"
}

# Instead of a picture, a failure lists the program's windows where they stand.
shot() {
    [[ $1 == failure ]] || return 0
    local id
    for id in $(program_windows); do
        echo "window $id: $(xdotool getwindowgeometry "$id" 2>/dev/null | tr '\n' ' ')" >&2
        xwininfo -id "$id" 2>/dev/null | grep -E "Absolute|Relative" >&2
    done
}

# Where a window's own area starts on the screen. Under a window manager that frames windows,
# xdotool counts the frame's offset twice; xwininfo does not.
client_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}

WM_PID=""
stop_all() {
    stop_program
    [[ -n $WM_PID ]] && kill -TERM "$WM_PID" 2>/dev/null
}

# The one visible window of the program that is neither the main window nor the given ones.
other_window() {
    local id skip
    for id in $(program_windows); do
        [[ $id == "$MAIN" ]] && continue
        for skip in "$@"; do [[ $id == "$skip" ]] && continue 2; done
        echo "$id"
        return 0
    done
    return 1
}

drive_help() {
    local program=$1 data=$2 faketime_lib=$3
    DRIVING=1
    trap stop_all EXIT
    openbox --sm-disable >"$data/openbox.log" 2>&1 &
    WM_PID=$!
    sleep 2
    kill -0 "$WM_PID" 2>/dev/null || fail "openbox did not start: $(cat "$data/openbox.log")"

    start_program "$program" "$data" "$faketime_lib"
    wait_window 1000 700 "the main window" 120
    MAIN=$WIN MX=$WX MY=$WY
    read -r MX MY < <(client_origin "$MAIN")
    note "main window at $MX,$MY under openbox"
    sleep 1

    # A saved prediction for the day, so that the next setup asks whether to predict it again.
    predict 0 save "time"

    note "the setup dialog again: the already-predicted question opens the help book"
    main_click $((3 + 79)) $((98 + 25))
    wait_window 456 316 "the setup dialog"
    local setup=$WIN
    dialog_click $((110 + 42)) $((236 + 15))
    wait_window $ASK_W $ASK_H "the already-predicted question"
    local question=$WIN
    dialog_click $((92 + 42)) $((215 + 15))
    wait_gone "$question" "the already-predicted question"
    wait_gone "$setup" "the setup dialog"

    local help="" end=$((SECONDS + 30))
    while [[ -z $help ]]; do
        ((SECONDS < end)) || fail "no help window appeared"
        help=$(other_window) || help=""
        sleep 0.2
    done
    sleep 1
    local WINDOW="" X="" Y="" WIDTH="" HEIGHT="" SCREEN=""
    eval "$(xdotool getwindowgeometry --shell "$help")"
    read -r X Y < <(client_origin "$help")
    note "help window $help at $X,$Y size ${WIDTH}x$HEIGHT"
    ((X >= 0 && Y >= 0 && X + WIDTH <= SCREEN_W && Y + HEIGHT <= SCREEN_H)) ||
        fail "the help window lies partly off the ${SCREEN_W}x$SCREEN_H screen"

    # A click where the help window and the main window overlap lands on the help window.
    local cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
    click "$cx" "$cy"
    local active
    active=$(xdotool getactivewindow 2>/dev/null)
    [[ $active == "$help" ]] || fail "a click on the help window went to window $active, not to the help window"
    shown "$help" || fail "the help window closed with the setup dialog"

    # The window manager's close (Alt+F4 in openbox) reaches it: a window blocked by a modal one
    # would ignore it.
    xdotool key --clearmodifiers alt+F4
    wait_gone "$help" "the help window, after Alt+F4" 15

    note "the main window still works: exit"
    alive "after the help window closed"
    exit_through_button
}

if [[ ${1:-} == --drive ]]; then
    shift
    drive_help "$@"
else
    outer_help "$@"
fi
