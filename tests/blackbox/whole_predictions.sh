#!/usr/bin/env bash
# Drives a copy of the built program from outside, as a user would: on a virtual display, with the
# clock set to 2011-10-04, by mouse clicks at the fixed pixel places of its controls. It makes one
# whole prediction by each of the three methods (time, number, character), opens the history page,
# exits through the exit button, and then reads the database and its backup with the sqlcipher
# command-line tool.
#
# Usage: whole_predictions.sh <program folder>
#        BLACKBOX_SHOTS=<folder> also saves the screen at each step (needs ImageMagick's import).
#
# Waits poll for windows to appear or go; page changes inside the main window cannot be seen from
# outside, so those get a generous pause. Nothing here measures time.
set -uo pipefail

readonly LIMIT=300          # seconds for the whole run, display and program included
readonly FAKE_DATE="2011-10-04 10:00:00"
readonly OLE_DAY=40820      # 2011-10-04 as days since 1899-12-30, the way dates are stored
readonly DB_KEY="rovt_pelgam"

fail() {
    [[ -n ${DRIVING:-} ]] && shot failure
    echo "FAIL: $*" >&2
    exit 1
}

note() {
    echo "-- $*"
}

find_faketime_lib() {
    local candidate
    for candidate in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
                     /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [[ -f $candidate ]] && { echo "$candidate"; return 0; }
    done
    return 1
}

# ---------------------------------------------------------------------------------------------
# Shared by the outer parts of the black-box scripts.
# ---------------------------------------------------------------------------------------------

# Checks that the program at $1 and the tools named after $2 are there, and copies the program into
# a new work folder (named after $2, removed at the end) for a clean first start: no database left
# by other runs, the user file as shipped. Sets WORK, PROGRAM, DATA and FAKETIME_LIB.
copy_program() {
    local source=$1 name=$2 tool
    shift 2
    [[ -n $source && -x $source/tanvel ]] || fail "no program at '$source/tanvel'"
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "the tool '$tool' is not installed (scripts/deps.sh test)"
    done
    FAKETIME_LIB=$(find_faketime_lib) || fail "libfaketime.so.1 not found"

    WORK=$(mktemp -d "${TMPDIR:-/tmp}/tanvel-$name.XXXXXX") || fail "no temporary folder"
    trap 'rm -rf "$WORK"' EXIT
    PROGRAM=$WORK/program DATA=$WORK/data
    mkdir -p "$PROGRAM" "$DATA"
    cp -a "$source/." "$PROGRAM/" || fail "copying $source failed"
    rm -f "$PROGRAM/tanvel.mdb" "$PROGRAM/tanvel.mdb-journal"
    printf '1-1' > "$PROGRAM/cur_user.txt"
}

# Runs the drive part of the script $1 on a virtual screen of the size $2 (WIDTHxHEIGHT) and fails
# unless it succeeds.
# timeout runs everything in its own process group and ends the whole group when the limit passes,
# so a hung program or display does not outlive the test. Stopped from outside (ctest's own limit,
# Ctrl-C), it passes the signal on and still cleans up. xvfb-run's own temporary files go into the
# work folder too, so even a stopped run leaves none.
run_driven() {
    local script=$1 screen=$2
    TMPDIR=$WORK timeout -k 10 "$LIMIT" xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" \
        bash "$script" --drive "$PROGRAM" "$DATA" "$FAKETIME_LIB" &
    local runner=$!
    trap 'echo "FAIL: stopped from outside" >&2; kill -TERM "$runner" 2>/dev/null; wait "$runner"; exit 143' \
        TERM INT HUP
    local rc=0
    wait "$runner" || rc=$?
    trap - TERM INT HUP
    ((rc != 124 && rc != 137)) || fail "the run did not end within $LIMIT seconds and was stopped"
    ((rc == 0)) || fail "the driven run failed (exit code $rc); see the messages above"
}

# ---------------------------------------------------------------------------------------------
# Outer part: copies the program, starts the display with the drive part inside it, checks the
# database afterwards, and removes everything it made.
# ---------------------------------------------------------------------------------------------
outer() {
    copy_program "${1:-}" blackbox xvfb-run xauth xdotool sqlcipher timeout
    local program=$PROGRAM data=$DATA
    note "program copied to $program, backup folder $data"
    run_driven "${BASH_SOURCE[0]}" 2800x1200

    check_database "$program/tanvel.mdb" "database"
    # The backup is named after the folder of the database it was copied from.
    local -a backups=("$data"/tanvel/backup/tanvel-*.bak)
    local backup=${backups[0]}
    ((${#backups[@]} == 1)) && [[ -f $backup ]] ||
        fail "expected one backup in $data/tanvel/backup after the exit, found: ${backups[*]}"
    check_database "$backup" "backup"
    echo "PASS: three predictions saved, one per method, and the backup holds them"
}

# The rows of the file, one line each: make_gua_way|day.
read_rows() {
    sqlcipher -batch -noheader "$1" <<SQL 2>&1
PRAGMA key = '$DB_KEY';
SELECT 'row|' || make_gua_way || '|' || CAST(obj_date AS INTEGER) FROM data_history ORDER BY id;
SQL
}

check_database() {
    local file=$1 what=$2
    [[ -f $file ]] || fail "the $what file $file does not exist"
    local output
    output=$(read_rows "$file") || fail "sqlcipher could not read the $what: $output"
    local -a rows=()
    mapfile -t rows < <(grep '^row|' <<<"$output" | sed 's/^row|//')
    ((${#rows[@]} == 3)) || fail "the $what holds ${#rows[@]} rows, expected 3; sqlcipher said:"$'\n'"$output"

    local expected=("时间起卦法" "数字起卦法")
    local k way day
    for k in 0 1 2; do
        way=${rows[k]%|*}
        day=${rows[k]##*|}
        [[ $day == "$OLE_DAY" ]] || fail "$what row $((k + 1)) ($way) is for day $day, expected $OLE_DAY (2011-10-04)"
        if ((k < 2)); then
            [[ $way == "${expected[k]}" ]] || fail "$what row $((k + 1)) has make_gua_way '$way', expected '${expected[k]}'"
        else
            check_character_way "$way" "$what"
        fi
    done
    note "$what: ${rows[*]}"
}

# "测字起卦法：X Y" with X and Y one whole Chinese character each (three bytes in UTF-8), never the
# replacement character that a broken conversion leaves.
check_character_way() {
    local way=$1 what=$2 prefix="测字起卦法："
    [[ $way == "$prefix"* ]] || fail "$what row 3 has make_gua_way '$way', expected '${prefix}X Y'"
    local words=${way#"$prefix"}
    local first=${words%% *} second=${words#* }
    [[ $words == *" "* && $second != *" "* ]] || fail "$what row 3 '$way' does not hold two characters"
    local w
    for w in "$first" "$second"; do
        [[ $w != "�" ]] || fail "$what row 3 '$way' holds a replacement character"
        ((${#w} > 0)) || fail "$what row 3 '$way' has an empty character"
        (LC_ALL=C; w_bytes=${#w}; ((w_bytes == 3))) ||
            fail "$what row 3 '$way': '$w' is not one Chinese character"
    done
}

# ---------------------------------------------------------------------------------------------
# Drive part: runs inside the virtual display.
# ---------------------------------------------------------------------------------------------
PID=""
MAIN="" MX=0 MY=0
WIN="" WX=0 WY=0

stop_program() {
    if [[ -n $PID ]] && kill -0 "$PID" 2>/dev/null; then
        kill -TERM "$PID" 2>/dev/null
        sleep 1
        kill -KILL "$PID" 2>/dev/null
    fi
}

alive() {
    kill -0 "$PID" 2>/dev/null || fail "the program ended unexpectedly ($1); its output:"$'\n'"$(cat "$LOG")"
}

program_windows() {
    xdotool search --onlyvisible --pid "$PID" 2>/dev/null || true
}

# Waits for a visible window of the program with the given size; sets WIN, WX, WY.
wait_window() {
    local width=$1 height=$2 what=$3 limit=${4:-60}
    local end=$((SECONDS + limit)) id
    while ((SECONDS < end)); do
        alive "waiting for $what"
        for id in $(program_windows); do
            local WINDOW="" X="" Y="" WIDTH="" HEIGHT="" SCREEN=""
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
            if [[ $WIDTH == "$width" && $HEIGHT == "$height" && $id != "$MAIN" ]]; then
                WIN=$id WX=$X WY=$Y
                return 0
            fi
        done
        sleep 0.2
    done
    fail "$what ($width x $height) did not appear"
}

shown() {
    program_windows | grep -qx "$1"
}

wait_gone() {
    local id=$1 what=$2 limit=${3:-60}
    local end=$((SECONDS + limit))
    while ((SECONDS < end)); do
        alive "waiting for $what to close"
        shown "$id" || return 0
        sleep 0.2
    done
    fail "$what did not close"
}

# With BLACKBOX_SHOTS set to a folder, the screen is saved there at each step, to see where a
# failing run went astray.
SHOT=0
shot() {
    [[ -n ${BLACKBOX_SHOTS:-} ]] || return 0
    SHOT=$((SHOT + 1))
    import -window root "$BLACKBOX_SHOTS/$(printf %02d "$SHOT")-$1.png" 2>/dev/null || true
}

click() {
    xdotool mousemove --sync "$1" "$2" || fail "xdotool could not move the pointer"
    sleep 0.2
    xdotool click 1 || fail "xdotool could not click"
    sleep 0.3
}

# Offsets in the main window, in a page (the page host stands at 190, 110), in the last dialog.
main_click() { click $((MX + $1)) $((MY + $2)); }
page_click() { main_click $((190 + $1)) $((110 + $2)); }
dialog_click() { click $((WX + $1)) $((WY + $2)); }

readonly ASK_W=408 ASK_H=270
# The message dialog's OK stands in the middle when it is alone, on the left beside Cancel.
answer_notice() {
    wait_window $ASK_W $ASK_H "$1"
    local id=$WIN
    dialog_click $((161 + 42)) $((215 + 15))
    wait_gone "$id" "$1"
}
answer_question_ok() {
    wait_window $ASK_W $ASK_H "$1"
    local id=$WIN
    dialog_click $((92 + 42)) $((215 + 15))
    # After the exit question the program may be gone before its window is seen to close.
    [[ ${2:-} == ends ]] || wait_gone "$id" "$1"
}

# Windows other than the main one that the program may open beside the flow (the help window
# opened by the already-predicted question) are moved to the right of the main window, out of the
# way of the clicks; the screen is wide enough for both.
move_aside() {
    local id
    for id in $(program_windows); do
        [[ $id == "$MAIN" ]] && continue
        note "moving an extra window ($id) aside"
        xdotool windowmove "$id" $((MX + 1010)) 0 2>/dev/null || true
    done
}

# One prediction. $1: method row on the choice page (0 time, 1 number, 2 character); $2: "save"
# to save with the save button, "finish" to be asked on finishing and save through the question.
predict() {
    local method=$1 how=$2 name=$3
    note "prediction by the $name method"
    alive "before the $name prediction"
    main_click $((3 + 79)) $((98 + 25))                 # start
    wait_window 456 316 "the setup dialog"
    local setup=$WIN
    dialog_click $((110 + 42)) $((236 + 15))            # OK: today is the default date
    # A day already predicted is asked about once per saved row; each answer is OK.
    local end=$((SECONDS + 60)) id
    while shown "$setup"; do
        ((SECONDS < end)) || fail "the setup dialog did not close after OK"
        alive "after the setup dialog's OK"
        for id in $(program_windows); do
            local WINDOW="" X="" Y="" WIDTH="" HEIGHT="" SCREEN=""
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
            if [[ $WIDTH == "$ASK_W" && $HEIGHT == "$ASK_H" ]]; then
                note "answering the already-predicted question"
                WIN=$id WX=$X WY=$Y
                dialog_click $((92 + 42)) $((215 + 15))
                wait_gone "$id" "the already-predicted question"
                break
            fi
        done
        sleep 0.2
    done
    sleep 1
    move_aside
    shot "$name-choice"

    page_click $((182 + 9)) $((360 + 30 * method + 9)) # method option
    page_click $((253 + 42)) $((495 + 15))             # next
    sleep 2
    if ((method == 2)); then
        page_click $((87 + 18)) $((309 + 18))          # first character
        page_click $((186 + 18)) $((360 + 18))         # second character; the cast starts
    else
        page_click $((98 + 42)) $((319 + 15))          # cast
    fi
    sleep 7                                            # the casting animation runs about 2 s
    shot "$name-cast"
    page_click $((560 + 42)) $((530 + 15))             # next, shown once the cast is done
    sleep 2
    shot "$name-confirm"
    page_click $((240 + 42)) $((415 + 15))             # confirm the hexagrams
    sleep 2
    shot "$name-result"
    alive "on the result page of the $name prediction"
    if [[ $how == save ]]; then
        page_click $((44 + 42)) $((243 + 15))          # save
        answer_notice "the saved notice ($name)"
        page_click $((665 + 42)) $((243 + 15))         # finish: saved, so nothing is asked
    else
        page_click $((665 + 42)) $((243 + 15))         # finish unsaved
        answer_question_ok "the save-before-finishing question ($name)"
        answer_notice "the saved notice ($name)"
    fi
    sleep 1
}

# Starts the program in the background with the fixed clock; sets PID and LOG.
start_program() {
    local program=$1 data=$2 faketime_lib=$3
    LOG=$data/program.log
    # AddressSanitizer wants to be first in the library list; libfaketime comes in through
    # LD_PRELOAD, so the order check is switched off. Memory errors still end the program and fail
    # the run; leaks are left to the unit tests, because on a real display the system's D-Bus
    # library leaks at exit, and so does a help window still open then. The '@' form starts the
    # clock at the date and lets it run; the monotonic clock stays real so the timers run.
    XDG_DATA_HOME=$data \
    LD_PRELOAD=$faketime_lib FAKETIME="@$FAKE_DATE" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS} \
    QT_QPA_PLATFORM=xcb \
        "$program/tanvel" >"$LOG" 2>&1 &
    PID=$!
}

drive() {
    local program=$1 data=$2 faketime_lib=$3
    DRIVING=1
    trap stop_program EXIT
    start_program "$program" "$data" "$faketime_lib"

    wait_window 1000 700 "the main window" 120
    MAIN=$WIN MX=$WX MY=$WY
    note "main window at $MX,$MY"
    sleep 1

    predict 0 save "time"
    predict 1 finish "number"
    predict 2 save "character"

    note "history page"
    main_click $((3 + 79)) $((150 + 25))
    sleep 2
    shot history
    alive "on the history page"

    note "exit"
    exit_through_button
    note "the program ended normally"
}

# Presses the exit button, answers its question, and fails unless the program then ends normally
# within a minute.
exit_through_button() {
    main_click $((3 + 79)) $((646 + 25))
    answer_question_ok "the exit question" ends
    wait_exit
}

# Fails unless the program, told to end, ends normally within a minute.
wait_exit() {
    local end=$((SECONDS + 60))
    while kill -0 "$PID" 2>/dev/null; do
        ((SECONDS < end)) || fail "the program did not end after the exit question"
        sleep 0.2
    done
    local rc=0
    wait "$PID" || rc=$?
    PID=""
    ((rc == 0)) || fail "the program ended with exit code $rc; its output:"$'\n'"$(cat "$LOG")"
}

# Sourced by other black-box scripts for its helpers; run, it is the test.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    if [[ ${1:-} == --drive ]]; then
        shift
        drive "$@"
    else
        outer "$@"
    fi
fi
