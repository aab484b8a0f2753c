#!/usr/bin/env bash
# The real program under a window manager that honours the hints a window gives
# (metacity), with a dark palette (qt6ct's "darker" scheme), on the two-battery fixture
# tree mounted over /sys/class/power_supply in a private mount namespace, a run started
# with /R. It checks through X and the accessibility bus what a user sees and hears:
#   - Battery Info and System Info have a close box (the window manager allows closing,
#     not maximising), and a click on it closes the dialog;
#   - windows read as frames and dialogs as dialogs;
#   - the mini monitor's background is see-through in the dark palette too, and the main
#     window hidden under it offers the screen reader no controls.
# It leaves screenshots in BUILD_DIR/dark-window-manager-e2e/.
# Usage: dark-window-manager-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine
# cannot.
set -euo pipefail
build=$(cd "$1" && pwd)
fixture=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$here/private-mounts.sh"
if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb metacity xdotool xprop xwininfo od dbus-run-session dbus-send
    [ -f /usr/share/qt6ct/colors/darker.conf ] || { echo "skip: qt6ct is not installed"; exit 77; }
    [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skip: at-spi2-core is not installed"; exit 77; }
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2> /dev/null ||
        { echo "skip: python3-pyatspi is not installed"; exit 77; }
    code=0
    in_private_mounts dbus-run-session -- "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi

work=$(mktemp -d)
shots="$build/dark-window-manager-e2e"
cleanup() {
    [ -n "${monitor:-}" ] && kill "$monitor" 2> /dev/null || true
    [ -n "${bus:-}" ] && kill "$bus" 2> /dev/null || true
    [ -n "${wm:-}" ] && kill "$wm" 2> /dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mount_fixture "$fixture"
rm -rf "$shots"
mkdir -p "$work/install" "$shots"
cp "$build/quenvor" "$build/Quenvor.hlp" "$work/install/"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/qt6ct" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The desktop's dark palette, as qt6ct gives it to every Qt program.
cat > "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" << 'EOF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
EOF
export QT_QPA_PLATFORMTHEME=qt6ct

fail() {
    echo "FAIL: $1"
    echo "--- quenvor log:"; cat "$work/quenvor.log" 2> /dev/null || true
    echo "--- accessibility bus log:"; cat "$work/atspi.log" 2> /dev/null || true
    kill -0 "$bus" 2> /dev/null || echo "(the accessibility bus launcher has ended)"
    exit 1
}

. "$here/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || fail "Xvfb did not start"
xvfb=$XVFB_PID
# The accessibility bus first: metacity, a GTK program, would otherwise start one of its
# own on the session bus, and the two would race for its name.
/usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/atspi.log" 2>&1 &
bus=$!
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        > /dev/null 2>&1 && break
    sleep 0.1
done
NO_AT_BRIDGE=1 metacity --replace > "$work/metacity.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' ||
    fail "metacity did not take the display"

# poll TRIES PAUSE COMMAND...: runs COMMAND until it succeeds, at most TRIES times.
poll() {
    local tries=$1 pause=$2 _
    shift 2
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep "$pause"
    done
    return 1
}
wait_for() { poll 50 0.1 "$@"; }   # at most five seconds
wait_long() { poll 100 0.2 "$@"; } # at most twenty seconds: the bus answers late under load

# The first window whose title matches a pattern, in WINDOW.
find_window() {
    WINDOW=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)
    [ -n "$WINDOW" ]
}

# X, Y, W, H: the client area; WX, WY, WW, WH and TOP, RIGHT: the whole framed window.
read_whole() {
    local extents left bottom info
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2> /dev/null) || return 1
    [[ "$extents" == *=* ]] || return 1
    IFS=', ' read -r left RIGHT TOP bottom <<< "${extents#*= }"
    info=$(xwininfo -id "$1") || return 1
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<< "$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<< "$info")
    W=$(sed -n 's/^ *Width: *//p' <<< "$info")
    H=$(sed -n 's/^ *Height: *//p' <<< "$info")
    WX=$((X - left)) WY=$((Y - TOP)) WW=$((W + left + RIGHT)) WH=$((H + TOP + bottom))
}

# A click on the main window at a point given in dialog units of its template (406 x 273).
click_units() {
    xdotool mousemove $((MAIN_X + $1 * MAIN_W / 406)) $((MAIN_Y + $2 * MAIN_H / 273)) click 1 ||
        fail "could not click at $1,$2 dialog units"
}

# The colour of one pixel of the screen as "R G B".
pixel() {
    "$build/quenvor-screengrab" "$work/pixel.ppm" "$1" "$2" 1 1 2> /dev/null || return 1
    tail -c 3 "$work/pixel.ppm" | od -An -v -tu1 | xargs
}

# The roles of the program's windows and how many controls each offers, through the
# accessibility bus: one line "ROLE CHILDREN NAME" per window.
read_bus() {
    /usr/bin/python3 - << 'EOF'
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is None or app.get_name() != "Quenvor":
        continue
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        print(window.get_role_name(), window.get_child_count(), window.get_name())
EOF
}

# Reads the bus into bus.txt; true when a line matches PATTERN.
bus_reads() { read_bus > "$work/bus.txt" 2> "$work/bus.err" && grep -q "$1" "$work/bus.txt"; }
(cd "$work" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$work/install/quenvor" /R \
    > "$work/quenvor.log" 2>&1) &
monitor=$!
for _ in $(seq 100); do
    "$build/quenvor-status" > /dev/null 2>&1 && break
    sleep 0.1
done
wait_for find_window '^Quenvor - ' || fail "no main window appeared"
main=$WINDOW
wait_for read_whole "$main" || fail "metacity did not frame the main window"
MAIN_X=$X MAIN_Y=$Y MAIN_W=$W MAIN_H=$H
sleep 0.5
"$build/quenvor-screengrab" "$shots/main.png" "$WX" "$WY" "$WW" "$WH" 2> /dev/null

# Each information dialog: a close box that the window manager honours, no maximise box,
# read as a dialog; a click on the close box ends it.
for dialog in "Battery Info:31:217:Quenvor Battery Information:battery-info" \
    "System Info:31:235:System Power Information:system-info"; do
    IFS=: read -r button ux uy title shot <<< "$dialog"
    click_units "$ux" "$uy"
    wait_for find_window "^$title\$" || fail "no $title after a click on $button"
    box=$WINDOW
    wait_for read_whole "$box" || fail "metacity did not frame $title"
    allowed=$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS)
    [[ "$allowed" == *_NET_WM_ACTION_CLOSE* ]] || fail "$title cannot be closed: $allowed"
    [[ "$allowed" != *_NET_WM_ACTION_MAXIMIZE* ]] || fail "$title can be maximised: $allowed"
    sleep 0.5
    "$build/quenvor-screengrab" "$shots/$shot.png" "$WX" "$WY" "$WW" "$WH" 2> /dev/null
    wait_long bus_reads "^dialog [0-9]* $title\$" ||
        fail "$title does not read as a dialog: $(cat "$work/bus.txt" "$work/bus.err")"
    grep -q '^frame [1-9][0-9]* Quenvor - ' "$work/bus.txt" ||
        fail "the main window does not read as a frame: $(cat "$work/bus.txt")"
    # The close box: the last button at the right end of the title bar.
    xdotool mousemove $((WX + WW - RIGHT - TOP / 2 - 2)) $((WY + TOP / 2)) click 1 ||
        fail "could not click the close box of $title"
    gone() { ! find_window "^$title\$"; }
    wait_for gone || fail "the close box did not close $title"
done

# The mini monitor, opened by a double click on the main window's empty field right of the
# buttons' column, and moved onto the bare desktop. Its white background is see-through:
# between the two bars the desktop shows, as it does beside the window.
xdotool mousemove $((MAIN_X + 60 * MAIN_W / 406)) $((MAIN_Y + 262 * MAIN_H / 273)) \
    click --repeat 2 --delay 80 1 || fail "could not double-click the main window"
wait_for find_window '^Quenvor$' || fail "no mini monitor after a double click"
mini=$WINDOW
xdotool windowmove "$mini" 800 600
read_mini() {
    local info
    info=$(xwininfo -id "$mini") || return 1
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<< "$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<< "$info")
    [ "$X" -ge 700 ] && [ "$Y" -ge 500 ]
}
wait_for read_mini || fail "the mini monitor did not move onto the bare desktop"
sleep 1
"$build/quenvor-screengrab" "$shots/mini.png" $((X - 10)) $((Y - 10)) 140 56 2> /dev/null
# Two bars: the first one's frame spans rows 4 to 15, the second one's from row 22.
desktop=$(pixel $((X - 5)) $((Y - 5)))
between=$(pixel $((X + 60)) $((Y + 18)))
bar=$(pixel $((X + 20)) $((Y + 10)))
[ "$between" = "$desktop" ] ||
    fail "the mini monitor's background is $between, not see-through to the desktop's $desktop"
[ "$bar" != "$desktop" ] || fail "no bar drawn at $((X + 20)),$((Y + 10))"
wait_long bus_reads '^frame [0-9]* Quenvor$' ||
    fail "the mini monitor is not on the accessibility bus: $(cat "$work/bus.txt" "$work/bus.err")"
if grep -q '^frame [1-9][0-9]* Quenvor - ' "$work/bus.txt"; then
    fail "the hidden main window offers its controls: $(cat "$work/bus.txt")"
fi

kill -TERM "$monitor"
wait "$monitor" && code=0 || code=$?
monitor=""
[ "$code" -eq 0 ] || fail "the monitor ended with $code"
echo "end-to-end under metacity, dark palette: close boxes, roles and the mini monitor hold"
