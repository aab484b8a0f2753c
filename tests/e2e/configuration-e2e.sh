#!/usr/bin/env bash
# The configuration dialog of the real program, as a user works it: under Xvfb, in a
# private mount namespace over the two-battery fixture tree (as monitor-e2e.sh), during a
# run (/R) that samples every half second with auto-logging, xdotool opens the dialog from
# the main window, types into its edits, clicks its check boxes, moves the trackbar with
# the keyboard, meets an "Input error" box and the "Sample time change" box, and confirms.
# The log keeps growing while the dialog and its box are open. The dialog is opened again
# and cancelled; then SIGTERM ends the program and the settings file's bytes are compared
# with what was entered.
# Usage: configuration-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do
# it. It leaves screenshots of the dialog in BUILD_DIR/configuration-e2e/.
set -euo pipefail
build=$1
fixture=$2

. "$(dirname "$0")/private-mounts.sh"
if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb xdotool
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi

work=$(mktemp -d)
shots="$build/configuration-e2e"
cleanup() {
    [ -n "${monitor:-}" ] && kill "$monitor" 2> /dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mount_fixture "$fixture"
mkdir -p "$shots" "$work/install" "$work/home" "$work/config" "$work/runtime" "$work/sounds"
chmod 0700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime
cp "$build/quenvor" "$work/install/"
sound="$work/sounds/low battery.wav"
printf 'RIFF\x24\x00\x00\x00WAVE' > "$sound"
# A sample every half second with auto-logging; every other value is the default.
mkdir -p "$work/config/quenvor"
{
    printf '\x00\x00\x00\x3f'      # sampleTimeSec 0.5
    printf '\x0d\x0a\x00\x00\x00'  # flashThresholdPercent 10
    printf '\x01\x01\x00\x00'      # autoLog 1, miniAlwaysOnTop 1
    printf '\x0d\x0a\x00'          # soundLevelPercent 10
    head -c 256 /dev/zero          # soundFile
    printf '\xbe\x00'              # miniAlpha 190
    head -c 12 /dev/zero           # position, start options
} > "$work/config/quenvor/qvconfig.dat"
log=$work/state/quenvor/quenvorlog.txt

. "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb=""
start_xvfb "$work/xvfb.log" && xvfb=$XVFB_PID
[ -n "$xvfb" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

fail() {
    echo "FAIL: $1"
    echo "--- quenvor log:"; cat "$work/quenvor.log"
    echo "--- Xvfb log:"; cat "$work/xvfb.log"
    exit 1
}

# A visible window of the program under test whose title is exactly $1, waited for.
find_window() {
    xdotool search --all --onlyvisible --pid "$monitor" --name "^$1\$" 2> /dev/null | head -n 1
}
window_named() {
    local id=""
    for _ in $(seq 100); do
        id=$(find_window "$1")
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
gone() {
    for _ in $(seq 100); do
        [ -z "$(find_window "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}

# Fails unless the log grows within three seconds: the samples go on.
log_grows() {
    local before
    before=$(wc -l < "$log" 2> /dev/null || echo 0)
    for _ in $(seq 30); do
        [ "$(wc -l < "$log" 2> /dev/null || echo 0)" -gt "$before" ] && return 0
        sleep 0.1
    done
    fail "no sample was logged while $1 was open"
}

# Saves the picture of a window as $shots/$2.
picture() {
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    "$build/quenvor-screengrab" "$shots/$2.png" "$X" "$Y" "$WIDTH" "$HEIGHT" 2> /dev/null ||
        echo "note: no picture $2.png"
}

# Clicks the middle of a control given in dialog units, converted as the window port
# converts them: the font's units follow from the window's size in pixels and in units.
click_control() {  # WINDOW TEMPLATE_WIDTH TEMPLATE_HEIGHT X Y WIDTH HEIGHT
    local window=$1 width height
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    width=$WIDTH height=$HEIGHT
    local baseX=$(((4 * width + $2 / 2) / $2)) baseY=$(((8 * height + $3 / 2) / $3))
    local x=$((($4 * 2 + $6) * baseX / 8)) y=$((($5 * 2 + $7) * baseY / 16))
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.2
}

"$work/install/quenvor" /R > "$work/quenvor.log" 2>&1 &
monitor=$!
main=$(window_named 'Quenvor - .*') || fail "no main window"
click_control "$main" 406 273 59 228 50 14  # "Configuration"
dialog=$(window_named 'Quenvor Configuration') || fail "the dialog did not open"
log_grows "the dialog"

on() { click_control "$dialog" 241 203 "$@"; }
retype() {  # the control's rectangle, then the text
    on "$1" "$2" "$3" "$4"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$5"
}
retype 109 7 35 12 "2.5"    # sample time
retype 109 23 35 12 "2x5"   # flash threshold: the letter is refused
on 7 44 91 11               # Start sampling when run
on 103 43 118 14            # Start mini Quenvor when run, enabled by the click before
on 7 60 68 10               # Auto logging: off
on 7 76 157 11              # Mini Quenvor Always on Top: off
on 7 95 164 10              # Play sound when battery below certain level
retype 63 111 31 12 "101"   # level, out of range
retype 63 127 106 12 "$sound"
on 23 153 10 17             # the trackbar's left end: focus
xdotool key Home Page_Up Page_Up Right Right Right  # 0, 51, 102, 103, 104, 105
xdotool key Return
window_named 'Input error' > /dev/null || fail "no input error box for level 101"
log_grows "the input error box"
picture "$dialog" input-error
xdotool key Return
gone 'Input error' || fail "the input error box stayed"
retype 63 111 31 12 "15"
xdotool key Return
window_named 'Sample time change' > /dev/null || fail "no sample time change box"
xdotool key Return
gone 'Quenvor Configuration' || fail "OK did not end the dialog"

# Opened again, the dialog shows what was stored; Cancel changes nothing.
click_control "$main" 406 273 59 228 50 14
dialog=$(window_named 'Quenvor Configuration') || fail "the dialog did not open again"
sleep 0.3
picture "$dialog" stored
xdotool key Escape
gone 'Quenvor Configuration' || fail "Escape did not end the dialog"

kill -TERM "$monitor"
for _ in $(seq 100); do kill -0 "$monitor" 2> /dev/null || break; sleep 0.1; done
kill -0 "$monitor" 2> /dev/null && fail "SIGTERM did not end the monitor"
wait "$monitor" && code=0 || code=$?
monitor=""
[ "$code" -eq 0 ] || fail "the monitor ended with $code"

file="$XDG_CONFIG_HOME/quenvor/qvconfig.dat"
[ -f "$file" ] || fail "no settings file in the user's configuration folder"
{
    printf '\x00\x00\x20\x40'      # sampleTimeSec 2.5
    printf '\x19\x00\x00\x00'      # flashThresholdPercent 25
    printf '\x00\x00\x01\x00'      # autoLog 0, miniAlwaysOnTop 0, playSound 1, padding
    printf '\x0f\x00'              # soundLevelPercent 15
    printf '%s' "$sound"           # soundFile, zero-filled to 256 bytes
    head -c $((256 - ${#sound})) /dev/zero
    printf '\x96\x00'              # miniAlpha 255 - 105
    head -c 8 /dev/zero            # miniX, miniY
    printf '\x01\x01\x00\x00'      # startSamplingOnRun 1, startMiniOnRun 1, padding
} > "$work/expected.dat"
if ! cmp "$file" "$work/expected.dat"; then
    echo "--- the file:"; od -A d -t x1 "$file" | head -40
    fail "the settings file does not hold the entries"
fi
echo "end-to-end: the configuration dialog stored and saved every entry"
