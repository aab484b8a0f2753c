#!/usr/bin/env bash
# The real program under a real window manager (openbox on Xvfb), where the frame arrives
# only after a window is mapped. It reads the two-battery fixture tree mounted over
# /sys/class/power_supply in a private mount namespace, starts a run with /R and checks
# through X what a user sees:
#   - the main window's whole window, frame included, cannot be made smaller than
#     300 x 390 pixels;
#   - the about box, opened by a click, is centred frame to frame on the main window;
#   - after Stop, covering and uncovering the chart repaints it without the run's summary.
# It leaves screenshots in BUILD_DIR/window-manager-e2e/.
# Usage: window-manager-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot.
set -euo pipefail
build=$1
fixture=$2

. "$(dirname "$0")/private-mounts.sh"
if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb openbox xdotool xprop xwininfo od
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi

work=$(mktemp -d)
shots="$build/window-manager-e2e"
cleanup() {
    [ -n "${monitor:-}" ] && kill "$monitor" 2> /dev/null || true
    [ -n "${wm:-}" ] && kill "$wm" 2> /dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mount_fixture "$fixture"
mkdir -p "$work/install" "$shots"
cp "$build/quenvor" "$work/install/"
# The user's folders, inside the scratch folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

fail() {
    echo "FAIL: $1"
    echo "--- quenvor log:"; cat "$work/quenvor.log" 2> /dev/null || true
    exit 1
}

. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || fail "Xvfb did not start"
xvfb=$XVFB_PID
openbox > "$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' ||
    fail "openbox did not take the display"

# Polls COMMAND until it succeeds, for at most five seconds.
wait_for() {
    local _
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The first window whose title matches a pattern, in WINDOW.
find_window() {
    WINDOW=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)
    [ -n "$WINDOW" ]
}

# X, Y, W, H: the client area of a window on the screen.
read_client() {
    local info
    info=$(xwininfo -id "$1") || return 1
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<< "$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<< "$info")
    W=$(sed -n 's/^ *Width: *//p' <<< "$info")
    H=$(sed -n 's/^ *Height: *//p' <<< "$info")
}

# WX, WY, WW, WH: the whole window, frame included, once the window manager framed it.
read_whole() {
    local extents left right top bottom
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2> /dev/null) || return 1
    [[ "$extents" == *=* ]] || return 1
    IFS=', ' read -r left right top bottom <<< "${extents#*= }"
    read_client "$1" || return 1
    WX=$((X - left)) WY=$((Y - top)) WW=$((W + left + right)) WH=$((H + top + bottom))
}

# A click on the main window at a point given in dialog units of its template (406 x 273).
click_units() {
    xdotool mousemove $((MAIN_X + $1 * MAIN_W / 406)) $((MAIN_Y + $2 * MAIN_H / 273)) click 1 ||
        fail "could not click at $1,$2 dialog units"
}

# The number of dark pixels (text, lines) in a part of the screen: X Y W H.
dark_pixels() {
    "$build/quenvor-screengrab" "$work/part.ppm" "$1" "$2" "$3" "$4" 2> /dev/null || return 1
    tail -c $(($3 * $4 * 3)) "$work/part.ppm" | od -An -v -tu1 -w3 |
        awk '$1 + $2 + $3 < 384 { n++ } END { print n + 0 }'
}

(cd "$work" && exec "$work/install/quenvor" /R > "$work/quenvor.log" 2>&1) &
monitor=$!
for _ in $(seq 100); do
    "$build/quenvor-status" > /dev/null 2>&1 && break
    sleep 0.1
done
"$build/quenvor-status" > /dev/null 2>&1 || fail "the monitor published no sample"
wait_for find_window '^Quenvor - ' || fail "no main window appeared"
main=$WINDOW
wait_for read_whole "$main" || fail "openbox did not frame the main window"
read_client "$main"
MAIN_X=$X MAIN_Y=$Y MAIN_W=$W MAIN_H=$H
[ "$WX,$WY" = "0,0" ] || fail "the main window's frame stands at $WX,$WY, not 0,0"
sleep 0.5
"$build/quenvor-screengrab" "$shots/main.png" "$WX" "$WY" "$WW" "$WH" 2> /dev/null

# The chart's summary, right-aligned at its top right corner during a run: its first line,
# above the highest grid line.
summary_x=$((MAIN_X + MAIN_W - 10 - 150)) summary_y=$((MAIN_Y + 10 + 12))
during_run=$(dark_pixels "$summary_x" "$summary_y" 144 20)
[ "$during_run" -gt 20 ] || fail "no summary on the chart during the run ($during_run dark pixels)"

# The smallest whole window: 300 x 390, whatever the frame takes of it.
xdotool windowsize "$main" 100 100 || fail "could not resize the main window"
whole_is() { read_whole "$main" && [ "$WW,$WH" = "$1" ]; }
wait_for whole_is 300,390 || fail "the smallest whole main window is ${WW}x$WH, not 300x390"
"$build/quenvor-screengrab" "$shots/smallest.png" "$WX" "$WY" "$WW" "$WH" 2> /dev/null
xdotool windowsize "$main" "$MAIN_W" "$MAIN_H" || fail "could not resize the main window"
client_is() { read_client "$main" && [ "$W,$H" = "$MAIN_W,$MAIN_H" ]; }
wait_for client_is || fail "the main window did not take its size again"
sleep 0.3

# Stop, then the about box by a click on "About".
click_units 85 183
sleep 0.3
click_units 85 217
wait_for find_window ' Quenvor$' || fail "no about box appeared after a click on About"
about=$WINDOW
wait_for read_whole "$about" || fail "openbox did not frame the about box"
read_whole "$main"
MX=$WX MY=$WY MW=$WW MH=$WH
# The placement rule: centred whole on whole, each axis kept on the 1024 x 768 screen.
centred() {
    read_whole "$about" || return 1
    local x=$((MX + (MW - WW) / 2)) y=$((MY + (MH - WH) / 2))
    if [ "$x" -lt 0 ]; then x=0; elif [ $((x + WW)) -gt 1024 ]; then x=$((1024 - WW)); fi
    if [ "$y" -lt 0 ]; then y=0; elif [ $((y + WH)) -gt 768 ]; then y=$((768 - WH)); fi
    EXPECTED="$x,$y"
    [ "$WX,$WY" = "$EXPECTED" ]
}
wait_for centred ||
    fail "the about box's frame stands at $WX,$WY, not centred on the main window at $EXPECTED"
sleep 0.3
"$build/quenvor-screengrab" "$shots/about.png" 0 0 $((MW > WX + WW ? MW : WX + WW)) \
    $((MH > WY + WH ? MH : WY + WH)) 2> /dev/null

# The about box covers the chart's top right corner, then goes.
xdotool windowmove "$about" $((MAIN_X + MAIN_W - 200)) 0 || fail "could not move the about box"
moved() { read_client "$about" && [ "$X" -gt "$MAIN_X" ]; }
wait_for moved || fail "the about box did not move over the chart"
sleep 0.3
# "OK" of the about box's template (163 x 210 dialog units) at 51,187, 60 x 13.
xdotool mousemove $((X + 81 * W / 163)) $((Y + 193 * H / 210)) click 1 ||
    fail "could not click OK"
gone() { ! find_window ' Quenvor$'; }
wait_for gone || fail "OK did not close the about box"
sleep 0.5
"$build/quenvor-screengrab" "$shots/uncovered.png" "$MX" "$MY" "$MW" "$MH" 2> /dev/null
after_stop=$(dark_pixels "$summary_x" "$summary_y" 144 20)
[ "$after_stop" -eq 0 ] ||
    fail "after Stop the uncovered chart still shows the summary ($after_stop dark pixels)"

kill -TERM "$monitor"
wait "$monitor" && code=0 || code=$?
monitor=""
[ "$code" -eq 0 ] || fail "the monitor ended with $code"
echo "end-to-end under openbox: minimum size, about box placement and uncovering hold"
