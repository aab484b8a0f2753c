#!/usr/bin/env bash
# The panel icon in a real panel: XFCE's panel with its status tray under Xvfb, on the
# two-battery fixture (on battery) mounted over /sys/class/power_supply in a private mount
# namespace. Once over D-Bus (StatusNotifierItem: the tray runs the watcher) and once in
# the XEmbed tray (the program without a session bus), each at 1x and 2x: the tray must
# show the red fill of the icon. The screenshots stay in BUILD_DIR/panel-shots/ to be
# looked at.
# Usage: panel-xfce-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$(cd "$1" && pwd)
fixture=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$here/private-mounts.sh"
. "$here/xfce/session.sh"
if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb xfce4-panel dbus-run-session import convert
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi

work=$(mktemp -d)
cleanup() {
    [ -n "${monitor:-}" ] && kill "$monitor" 2> /dev/null || true
    [ -n "${panel:-}" ] && kill "$panel" 2> /dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mount_fixture "$fixture"
shots=$build/panel-shots
mkdir -p "$shots"

. "$here/../../scripts/xvfb.sh"

fail() {
    echo "FAIL: $1"
    echo "--- panel log:"; tail -5 "$work/panel.log" 2> /dev/null || true
    echo "--- quenvor log:"; cat "$work/quenvor.log" 2> /dev/null || true
    exit 1
}

# Pure red pixels (the icon's fill on battery) in the top HEIGHT rows of SHOT.
red_pixels() {
    convert "$1" -crop "1024x$2+0+0" +repage -format %c histogram:info:- |
        awk '/#FF0000 / { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# One panel and one monitor on a display of their own: MODE sni or xembed, SCALE 1 or 2,
# THEME light (the panel's own) or dark (a near-black panel, as dark themes paint it).
shows_icon() {
    local mode=$1 scale=$2 theme=$3 run=$work/$1-$2-$3
    (
        xfce_user_folders "$run"
        if [ "$theme" = dark ]; then
            sed -i 's|<property name="dark-mode" type="bool" value="false"/>|<property name="dark-mode" type="bool" value="true"/>|
                    s|<property name="size" type="uint" value="32"/>|&<property name="background-style" type="uint" value="1"/><property name="background-rgba" type="array"><value type="double" value="0.08"/><value type="double" value="0.08"/><value type="double" value="0.08"/><value type="double" value="1"/></property>|' \
                "$run/config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"
        fi
        exec dbus-run-session -- bash -c '
            . "$1/../../scripts/xvfb.sh"
            start_xvfb "$2/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
            trap "kill \$monitor \$panel \$XVFB_PID 2> /dev/null" EXIT
            GDK_SCALE=$4 xfce4-panel --disable-wm-check > "$2/panel.log" 2>&1 &
            panel=$!
            # The panel is up once its window is mapped; its tray then owns the selections.
            for _ in $(seq 100); do
                xprop -root _NET_SUPPORTING_WM_CHECK > /dev/null 2>&1 || true
                xdotool search --onlyvisible --class xfce4-panel > /dev/null 2>&1 && break
                sleep 0.1
            done
            sleep 1
            if [ "$3" = xembed ]; then
                export DBUS_SESSION_BUS_ADDRESS=disabled:
            fi
            QT_SCALE_FACTOR=$4 "$5/quenvor" --in-panel > "$2/quenvor.log" 2>&1 &
            monitor=$!
            for _ in $(seq 100); do
                import -window root "$2/shot.png" 2> /dev/null
                n=$(convert "$2/shot.png" -crop "1024x$((40 * $4))+0+0" +repage -format %c histogram:info:- |
                    awk "/#FF0000 / { sub(\":\", \"\", \$1); n += \$1 } END { print n + 0 }")
                [ "$n" -gt 0 ] && exit 0
                sleep 0.2
            done
            exit 1
        ' panel-e2e "$here" "$run" "$mode" "$scale" "$build" 2> "$run/session.log"
    ) || { cp "$run/shot.png" "$shots/$mode-${scale}x-$theme.png" 2> /dev/null || true
           cp "$run/panel.log" "$work/panel.log" 2> /dev/null || true
           cp "$run/quenvor.log" "$work/quenvor.log" 2> /dev/null || true
           return 1; }
    cp "$run/shot.png" "$shots/$mode-${scale}x-$theme.png"
    if [ "$mode" = xembed ]; then
        grep -q "no D-Bus session bus" "$run/quenvor.log" ||
            fail "without a session bus: no line on standard error"
        [ "$(wc -l < "$run/quenvor.log")" -le 3 ] || fail "more than the one line: $(cat "$run/quenvor.log")"
    fi
    echo "ok: $mode at ${scale}x on a $theme panel: the tray shows the icon ($(red_pixels "$shots/$mode-${scale}x-$theme.png" $((40 * scale))) red pixels), $shots/$mode-${scale}x-$theme.png"
}

for theme in light dark; do
    for mode in sni xembed; do
        for scale in 1 2; do
            shows_icon "$mode" "$scale" "$theme" ||
                fail "$mode at ${scale}x on a $theme panel: no icon in the panel's tray"
        done
    done
done
