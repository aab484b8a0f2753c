#!/usr/bin/env bash
# Saves the picture of one window of the screen, its client area as the display shows it:
#   window-shot.sh sway TITLE FILE   on the sway of SWAYSOCK and WAYLAND_DISPLAY: the window's
#                                    rectangle from `swaymsg -t get_tree`, taken by grim
#   window-shot.sh x11 TITLE FILE GRABBER
#                                    on the X display of DISPLAY: the window's geometry from
#                                    xdotool, taken from the screen by GRABBER (the build's
#                                    quenvor-screengrab)
# TITLE is an extended regular expression that the beginning of the window's title matches. It waits up to ten seconds for the window,
# and shoots until two shots in a row are the same (a paint under way would differ), at most
# twenty times, so that the picture is the window's settled one. Exits 1 when there is no
# such window.
set -euo pipefail
kind=$1
title=$2
file=$3
grabber=${4:-}

# X Y W H of the window, or nothing.
rectangle() {
    case $kind in
        sway)
            swaymsg -t get_tree 2> /dev/null | /usr/bin/python3 -c '
import json, re, sys
def windows(node):
    if node.get("pid"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from windows(child)
for w in windows(json.load(sys.stdin)):
    if re.match(sys.argv[1], w.get("name") or "") and w.get("visible", True):
        r, inner = w["rect"], w["window_rect"]
        print(r["x"] + inner["x"], r["y"] + inner["y"], inner["width"], inner["height"])
        break' "$title"
            ;;
        x11)
            local id
            id=$(xdotool search --onlyvisible --name "^$title" 2> /dev/null | head -1)
            [ -n "$id" ] || return 0
            xdotool getwindowgeometry --shell "$id" |
                awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }'
            ;;
        *) echo "window-shot.sh: unknown display kind $kind" >&2; exit 64 ;;
    esac
}

shoot() {  # X Y W H OUT
    case $kind in
        sway) grim -g "$1,$2 $3x$4" "$5" ;;
        x11) QT_QPA_PLATFORM=xcb "$grabber" "$5" "$1" "$2" "$3" "$4" ;;
    esac
}

place=""
for _ in $(seq 100); do
    place=$(rectangle)
    [ -n "$place" ] && break
    sleep 0.1
done
[ -n "$place" ] || { echo "window-shot.sh: no window \"$title\"" >&2; exit 1; }
read -r x y width height <<< "$place"
shoot "$x" "$y" "$width" "$height" "$file"
for _ in $(seq 20); do
    sleep 0.1
    shoot "$x" "$y" "$width" "$height" "$file.next.png"
    compare -metric AE "$file" "$file.next.png" null: 2> /dev/null && break
    mv "$file.next.png" "$file"
done
rm -f "$file.next.png"
