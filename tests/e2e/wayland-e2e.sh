#!/usr/bin/env bash
# The real program on native Wayland (QT_QPA_PLATFORM=wayland) under a real compositor, sway
# headless, beside the same program on X11 (Xvfb, its default xcb platform). Both read the
# two-battery fixture tree mounted over /sys/class/power_supply in a private mount
# namespace, with the XDG folders in a temporary folder and the same settings; the windows
# are opened through the accessibility bus (read-windows.py) and shot as the display shows
# them (window-shot.sh: grim of the window's rectangle in sway's tree, and the X root).
# sway's output is a solid colour that no window uses, so a part of a window that is never
# painted shows it. It checks that:
# - the start prints no Qt warning on standard error, under X11, native Wayland and Qt's
#   offscreen platform;
# - the main window during a run (/R), Battery Info and Configuration show no pixel of the
#   compositor's background, and the same pixels as under X11 (below);
# - the mini monitor (/R /M) lets the background through its white (per-pixel alpha), as
#   X11 lets the root through its shape, and through nothing else: its bars, frames and
#   badges stay opaque;
# - under mutter headless, where installed, the program starts natively without a Qt
#   warning and its dialogs open and close (mutter offers no screen capture grim can read,
#   so no pixels there).
# Every check runs and says its result; the test fails when any failed. Screenshots, and
# the pixels that differ from X11, are left in BUILD_DIR/wayland-e2e/.
# Usage: wayland-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$(cd "$1" && pwd)
fixture=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/e2e/private-mounts.sh
. "$here/private-mounts.sh"
if [ "${3:-}" = "" ]; then
    # What native Wayland needs, then what the X11 reference and the accessibility bus need.
    skip_without sway swaymsg swaybg grim
    compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" > /dev/null ||
        { echo "skip: Qt's Wayland platform plugin (Debian: qt6-wayland) is not installed"; exit 77; }
    skip_without Xvfb xdotool convert compare identify dbus-run-session
    [ -x "$build/quenvor-screengrab" ] || { echo "skip: no $build/quenvor-screengrab"; exit 77; }
    [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skip: at-spi2-core is not installed"; exit 77; }
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2> /dev/null ||
        { echo "skip: python3-pyatspi is not installed"; exit 77; }
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi
if [ "$3" = "--inside" ]; then
    # A session bus of the test's own, for the accessibility bus and mutter.
    exec dbus-run-session -- "$0" "$build" "$fixture" --on-own-bus
fi

# Inside the private mount namespace, on the test's own session bus, from here on.
work=$(mktemp -d)
shots="$build/wayland-e2e"
servers=()
cleanup() {
    local pid
    for pid in ${monitor:-} "${servers[@]}"; do kill "$pid" 2> /dev/null || true; done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

mount_fixture "$fixture"
rm -rf "$shots"
mkdir -p "$shots" "$work/install" "$work/home" "$work/config/quenvor" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/quenvor" "$work/install/"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime

# A sample every ten minutes (the longest the dialog takes), so that every run shows its
# first sample alone; every other value is the default. The record is 284 bytes with a 0x0D
# before each 0x0A, 286 bytes here.
write_settings() {
    {
        printf '\x00\x00\x16\x44'      # sampleTimeSec 600
        printf '\x0d\x0a\x00\x00\x00'  # flashThresholdPercent 10
        printf '\x00\x01\x00\x00'      # autoLog 0, miniAlwaysOnTop 1
        printf '\x0d\x0a\x00'          # soundLevelPercent 10
        head -c 256 /dev/zero          # soundFile
        printf '\xbe\x00'              # miniAlpha 190
        head -c 12 /dev/zero           # position, start options
    } > "$work/config/quenvor/qvconfig.dat"
}

failures=()
check() {  # DESCRIPTION, then a command that succeeds when the check passes
    local what=$1
    shift
    if "$@"; then
        echo "pass: $what"
    else
        echo "FAIL: $what"
        failures+=("$what")
    fi
}
fatal() {
    echo "FAIL: $1"
    for output in "$work"/*.log; do
        [ -e "$output" ] && { echo "--- $(basename "$output"):"; cat "$output"; }
    done
    exit 1
}

/usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/atspi-server.log" 2>&1 &
servers+=($!)

# run_program NAME ARGUMENT... : starts the program with the environment set for its
# platform, its standard error and output in $work/NAME.log, its pid in $monitor.
# In a sanitizer's build, LeakSanitizer is off on Wayland: Qt's Wayland platform keeps
# allocations for the life of the process whose stacks, unwound fast, end in libwayland and
# in a driver Mesa has unloaded, so no suppression can name them; unwound in full, they
# slow the program until a race in Qt's Wayland event thread aborts it. AddressSanitizer's
# other checks stay on, and X11's and offscreen's runs look for leaks too.
run_program() {
    local name=$1 leaks=1
    shift
    [ "${QT_QPA_PLATFORM:-}" = wayland ] && leaks=0
    rm -f "$XDG_STATE_HOME/quenvor/history.sqlite"
    write_settings
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=$leaks \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/install/quenvor" "$@" > "$work/$name.log" 2>&1 &
    monitor=$!
}

# Waits until the work held for the first frame (the history's opening, the panel icon's
# registration, done together) has run, then ends the program with SIGTERM: what it wrote
# to standard error is then all its start wrote.
end_program() {
    local _
    for _ in $(seq 100); do
        [ -e "$XDG_STATE_HOME/quenvor/history.sqlite" ] && break
        sleep 0.1
    done
    kill -TERM "$monitor"
    await_end "$monitor" 100
    [ "$END_STATUS" = 0 ] || fatal "the program $1 ended with $END_STATUS"
    monitor=""
}

# No line of standard error but the program's own ("quenvor: ..."): Qt's warnings, as its
# message handler formats them, start otherwise.
no_qt_warning() {
    ! grep -v '^quenvor: ' "$work/$1.log" > "$work/$1.warnings"
}
say_warnings() {
    [ -s "$work/$1.warnings" ] && sed 's/^/    /' "$work/$1.warnings"
    return 0
}

# windows KIND NAME: a run's main window, Battery Info and Configuration, shot through
# window-shot.sh KIND into $shots/NAME-*.png; then the mini monitor of a second start.
windows() {
    local kind=$1 name=$2 shot="$here/window-shot.sh $1"
    local grabber=""
    [ "$kind" = x11 ] && grabber=$build/quenvor-screengrab
    run_program "$name" /R
    /usr/bin/python3 "$here/read-windows.py" \
        "shot:$shot 'Quenvor - ' $shots/$name-main.png $grabber" \
        "press:Battery Info" "window:Quenvor Battery Information" \
        "shot:$shot 'Quenvor Battery Information' $shots/$name-battery-info.png $grabber" \
        "press:Close" "gone:Quenvor Battery Information" \
        "press:Configuration" "window:Quenvor Configuration" \
        "shot:$shot 'Quenvor Configuration' $shots/$name-configuration.png $grabber" \
        "press:Cancel" "gone:Quenvor Configuration" > "$work/$name-read.txt" 2>&1 ||
        fatal "the windows under $name could not be opened and shot: $(cat "$work/$name-read.txt")"
    end_program "$name"
    check "$name: the start prints no Qt warning" no_qt_warning "$name"
    say_warnings "$name"

    run_program "$name-mini" /R /M
    "$here/window-shot.sh" "$kind" 'Quenvor$' "$shots/$name-mini.png" "$grabber" ||
        fatal "no mini monitor under $name"
    end_program "$name-mini"
    check "$name: the mini monitor's start prints no Qt warning" no_qt_warning "$name-mini"
    say_warnings "$name-mini"
}

pixels() { /usr/bin/python3 "$here/shot-pixels.py" "$@"; }

# 1. Qt's offscreen platform, which needs no display.
QT_QPA_PLATFORM=offscreen run_program offscreen /R
end_program offscreen
check "offscreen: the start prints no Qt warning" no_qt_warning offscreen
say_warnings offscreen

# 2. X11, the program's default platform: the reference pictures. The root is white, so
# that what the mini monitor's shape leaves out shows as its white.
# shellcheck source=scripts/xvfb.sh
. "$here/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb-server.log" -wr || fatal "Xvfb did not start"
servers+=("$XVFB_PID")
windows x11 x11
unset DISPLAY

# 3. Native Wayland on sway: headless, no input devices, the software renderer, a runtime
# folder of its own, every window floating (at its own size), no bar, no borders. sway
# refuses to run as root: it runs as an ordinary user of a user namespace of its own.
mkdir -m 700 "$work/sway"
cat > "$work/sway.config" << 'EOF'
output * bg #ff00ff solid_color
output HEADLESS-1 resolution 1280x800
xwayland disable
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
EOF
env XDG_RUNTIME_DIR="$work/sway" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 unshare --user --map-user=1000 --map-group=1000 \
    sway --config "$work/sway.config" > "$work/sway-server.log" 2>&1 &
servers+=($!)
for _ in $(seq 100); do
    compgen -G "$work/sway/sway-ipc.*.sock" > /dev/null && [ -S "$work/sway/wayland-1" ] && break
    sleep 0.1
done
SWAYSOCK=$(compgen -G "$work/sway/sway-ipc.*.sock" | head -1) || fatal "sway did not start"
export SWAYSOCK WAYLAND_DISPLAY="$work/sway/wayland-1" QT_QPA_PLATFORM=wayland
swaymsg -t get_outputs > /dev/null || fatal "sway does not answer"
# The background shows where no window stands: the output's top left corner.
grim -g "0,0 8x8" "$work/corner.png" || fatal "grim cannot take sway's screen"
[ "$(pixels background "$work/corner.png")" = 64 ] ||
    fatal "sway's background is not the colour looked for (is swaybg there?)"
windows sway wayland
unset SWAYSOCK WAYLAND_DISPLAY QT_QPA_PLATFORM

# 4. The pictures. A part of a window that is never painted shows the compositor's
# background: none may. Both platforms paint with Qt's raster engine, the same fonts and the
# same font settings (neither display offers any of its own), so the two pictures of a
# window are the same pixel for pixel but where a text is drawn otherwise: glyphs
# antialiased or hinted otherwise (the font settings or the subpixel order a platform
# passes on), or a text that changed between the two shots. Such differences stay within
# the characters' cells, within three pixels of the edges of the glyphs that the X11
# picture shows. So every pixel farther than that from any edge of the X11 picture (the
# areas of one colour that fill a window: the chart's field, the dialogs' faces, the
# fields' boxes) must be the same, and a part painted otherwise (left blank, in another
# colour, at another place or scale) changes such pixels. (Two pictures of one X11 main
# window whose run clock ticked between them differed in up to 134 pixels, none there.)
# The pixels that differ are marked in $shots/*-differ.png.
for window in main battery-info configuration; do
    x11=$shots/x11-$window.png
    wayland=$shots/wayland-$window.png
    background=$(pixels background "$wayland")
    check "wayland: $window window: no pixel of the compositor's background ($background)" \
        [ "$background" -eq 0 ]
    if counts=$(pixels differ "$x11" "$wayland" 2>&1); then
        read -r differing flat area <<< "$counts"
        compare "$x11" "$wayland" "$shots/wayland-$window-differ.png" 2> /dev/null || true
        check "wayland: $window window: the pixels of X11 away from its texts and lines ($flat of its $differing differing pixels among those $area)" \
            [ "$flat" -eq 0 ]
    else
        check "wayland: $window window: the pixels of X11 ($counts)" false
    fi
done

# The mini monitor: X11's shape leaves out exactly its white pixels, which show the white
# root in the X11 picture (a third of its rectangle); per-pixel alpha lets the background
# through the same pixels. Nine tenths of them at least, and no other pixel: the bars, their
# frames and the badges are opaque (where the window is also semi-transparent they blend
# with the background, and no longer show it as it is).
x11=$shots/x11-mini.png
wayland=$shots/wayland-mini.png
if counts=$(pixels see-through "$x11" "$wayland" 2>&1); then
    read -r white through leaked <<< "$counts"
    [ "$white" -gt 0 ] || fatal "the X11 mini monitor lets nothing through: no reference"
    total=$(($(identify -format '%w * %h' "$x11")))
    check "wayland: mini monitor: the background shows through its white: $through pixels, $((100 * through / total)) % of its rectangle (X11: $white, $((100 * white / total)) %)" \
        [ $((10 * through)) -ge $((9 * white)) ]
    check "wayland: mini monitor: its bars, frames and badges opaque ($leaked show through)" \
        [ "$leaked" -eq 0 ]
else
    check "wayland: mini monitor: the pixels of X11 ($counts)" false
fi

# 5. mutter headless, where it is installed. It offers no screen capture that grim can read
# (wlr-screencopy; its own is a PipeWire stream), so no pictures: the program starts
# natively without a Qt warning, and its dialogs open and close.
if command -v mutter > /dev/null; then
    mkdir -m 700 "$work/mutter"
    env XDG_RUNTIME_DIR="$work/mutter" mutter --headless --wayland --no-x11 \
        --virtual-monitor 1280x800 --wayland-display=wayland-1 > "$work/mutter-server.log" 2>&1 &
    servers+=($!)
    for _ in $(seq 100); do
        [ -S "$work/mutter/wayland-1" ] && break
        sleep 0.1
    done
fi
if ! command -v mutter > /dev/null; then
    echo "skip: mutter: not installed (Debian: mutter)"
elif ! [ -S "$work/mutter/wayland-1" ]; then
    echo "skip: mutter: it does not start headless here: $(tail -1 "$work/mutter-server.log")"
else
    export WAYLAND_DISPLAY="$work/mutter/wayland-1" QT_QPA_PLATFORM=wayland
    run_program mutter /R
    /usr/bin/python3 "$here/read-windows.py" \
        "press:Battery Info" "window:Quenvor Battery Information" \
        "press:Close" "gone:Quenvor Battery Information" \
        "press:Configuration" "window:Quenvor Configuration" \
        "press:Cancel" "gone:Quenvor Configuration" > "$work/mutter-read.txt" 2>&1 ||
        fatal "the windows under mutter could not be opened: $(cat "$work/mutter-read.txt")"
    end_program mutter
    check "mutter: the start prints no Qt warning" no_qt_warning mutter
    say_warnings mutter
    run_program mutter-mini /R /M
    end_program mutter-mini
    check "mutter: the mini monitor's start prints no Qt warning" no_qt_warning mutter-mini
    say_warnings mutter-mini
    echo "skip: mutter: no pictures (it offers no screen capture that grim reads)"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
fi

if [ ${#failures[@]} -gt 0 ]; then
    echo "FAIL: ${#failures[@]} checks failed:"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
echo "end-to-end: native Wayland on sway paints every window as X11 does, the mini monitor" \
    "is see-through, and no start prints a Qt warning; screenshots in $shots"
