#!/usr/bin/env bash
# The mini monitor of the real program, as a user meets it: under Xvfb (with the classic
# stippled root, so that see-through pixels show), on the two-battery fixture tree mounted
# over /sys/class/power_supply in a private mount namespace. `quenvor /R /M` opens the mini
# window in place of the main window at the stored position; its X geometry, kind and
# pixels are read as another client would; a drag moves it, a double click brings the main
# window back and stores the position, which SIGTERM saves. A second start with a position
# far off the screen opens it clamped, and SIGTERM while it is open saves that position.
# Usage: mini-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$1
fixture=$2

. "$(dirname "$0")/private-mounts.sh"
if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb xdotool xwininfo xprop
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi

work=$(mktemp -d)
cleanup() {
    [ -n "${monitor:-}" ] && kill "$monitor" 2> /dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mount_fixture "$fixture"
mkdir -p "$work/install" "$work/home" "$work/config/quenvor" "$work/state" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/quenvor" "$work/install/"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime

. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" -retro || { echo "FAIL: Xvfb did not start"; exit 1; }
xvfb=$XVFB_PID

fail() {
    echo "FAIL: $1"
    echo "--- quenvor log:"; cat "$work/quenvor.log" 2> /dev/null || true
    exit 1
}

# A little-endian 32-bit value as the settings file stores it (none of the values used
# here has a 0x0A byte, which the file would precede by 0x0D).
le32() {
    local v=$(($1 & 0xFFFFFFFF))
    printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8 & 255)))"
    printf "\\x$(printf %02x $((v >> 16 & 255)))\\x$(printf %02x $((v >> 24 & 255)))"
}

# The default settings with the mini monitor's position, in the user's configuration folder.
write_settings() {
    {
        printf '\x00\x00\x20\x41'      # sampleTimeSec 10.0
        printf '\x0d\x0a\x00\x00\x00'  # flashThresholdPercent 10
        printf '\x00\x01\x00\x00'      # autoLog 0, miniAlwaysOnTop 1
        printf '\x0d\x0a\x00'          # soundLevelPercent 10
        head -c 256 /dev/zero          # soundFile
        printf '\xbe\x00'              # miniAlpha 190
        le32 "$1"                      # miniX
        le32 "$2"                      # miniY
        head -c 4 /dev/zero            # start options, padding
    } > "$work/config/quenvor/qvconfig.dat"
}

# The signed 32-bit value at OFFSET of the record in the saved settings file (each 0x0D
# before a 0x0A is the file's, not the record's).
saved_int() {
    od -An -v -tx1 "$work/config/quenvor/qvconfig.dat" | tr -s ' \n' '\n' | sed '/^$/d' | awk -v at="$1" -v hex=0123456789abcdef '
        { bytes[n++] = $1 }
        END {
            m = 0
            for (i = 0; i < n; i++) {
                if (bytes[i] == "0d" && i + 1 < n && bytes[i + 1] == "0a") continue
                record[m++] = bytes[i]
            }
            v = 0
            for (i = 3; i >= 0; i--) {
                b = record[at + i]
                v = v * 256 + 16 * (index(hex, substr(b, 1, 1)) - 1) + index(hex, substr(b, 2, 1)) - 1
            }
            if (v >= 2147483648) v -= 4294967296
            print v
        }'
}

# The one visible window whose name is exactly NAME, or nothing.
visible_window() {
    xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 || true
}

wait_for() {
    for _ in $(seq 100); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

geometry_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

pixels() {
    "$build/quenvor-screengrab" --pixels "$@" | tr '\n' ' ' | sed 's/ $//'
}

start_monitor() {
    "$work/install/quenvor" /R /M > "$work/quenvor.log" 2>&1 &
    monitor=$!
    wait_for 'mini=$(visible_window "^Quenvor\$"); [ -n "$mini" ]' ||
        fail "no mini window appeared"
}

stop_monitor() {
    kill -TERM "$monitor"
    wait_for '! kill -0 "$monitor" 2> /dev/null' || fail "SIGTERM did not end the monitor"
    wait "$monitor" && code=0 || code=$?
    monitor=""
    [ "$code" -eq 0 ] || fail "the monitor ended with $code"
}

# First run: the stored position on the screen.
write_settings 300 200
start_monitor
[ "$(geometry_of "$mini")" = "300 200 119 36" ] ||
    fail "the mini window is at $(geometry_of "$mini"), not 300 200 119 36"
[ -z "$(visible_window '^Quenvor - ')" ] || fail "the main window is still shown"
kind=$(xprop -id "$mini" _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_TRANSIENT_FOR)
[[ "$kind" == *"_NET_WM_WINDOW_TYPE_UTILITY"* ]] || fail "not a tool window: $kind"
[[ "$kind" == *"_NET_WM_STATE_ABOVE"* ]] || fail "not kept on top: $kind"
[[ "$kind" == *"WM_TRANSIENT_FOR(WINDOW): window id"* ]] || fail "not owned: $kind"

# BAT0 at 50 %, BAT1 at 75 %, on battery: red fills from x 17, black ticks and frames.
sleep 0.6  # at least one repaint of the 500 ms timer
# Rows 205 and 223 are the bars' origins (window rows 5 and 23).
got=$(pixels 320 209 366 209 367 209 328 209 408 214 391 227 392 227 320 222)
#             fill    last    frame   tick    tick    fill    frame   frame top
[ "$got" = "ff0000 ff0000 000000 000000 000000 ff0000 000000 000000" ] ||
    fail "the bars' pixels are $got"
# White is see-through: the stippled root shows in the window's top row and right of the
# frames, not a white window.
mapfile -t through < <("$build/quenvor-screengrab" --pixels \
    $(for x in 340 341 342 343 344 345 346 347; do printf '%d 200 %d 201 ' $x $x; done) \
    418 210 418 211 418 212 418 213)
printf '%s\n' "${through[@]}" | grep -qv ffffff || fail "the see-through pixels are all white"
printf '%s\n' "${through[@]}" | grep -q ffffff || fail "the see-through pixels show no root"

# A drag by (40, 30), then a double click: the main window comes back.
xdotool mousemove 340 210 mousedown 1 mousemove 360 225 mousemove 380 240 mouseup 1
wait_for '[ "$(geometry_of "$mini")" = "340 230 119 36" ]' ||
    fail "the drag left the mini window at $(geometry_of "$mini")"
sleep 0.5  # past the double-click time of the drag's press
xdotool mousemove 390 245 click --repeat 2 --delay 60 1
wait_for '[ -n "$(visible_window "^Quenvor - ")" ]' || fail "the main window did not come back"
[ -z "$(visible_window '^Quenvor$')" ] || fail "the mini window is still shown"
stop_monitor
[ "$(saved_int 272) $(saved_int 276)" = "340 230" ] ||
    fail "saved position $(saved_int 272) $(saved_int 276), not 340 230"

# Second run: a position far right is clamped and stored; SIGTERM ends the open window.
write_settings 5000 -40
start_monitor
[ "$(geometry_of "$mini")" = "905 0 119 36" ] ||
    fail "the clamped mini window is at $(geometry_of "$mini"), not 905 0 119 36"
stop_monitor
[ "$(saved_int 272) $(saved_int 276)" = "905 0" ] ||
    fail "saved position $(saved_int 272) $(saved_int 276), not 905 0"
echo "end-to-end: the mini monitor opened, showed its bars, moved, went back and was saved"
