#!/usr/bin/env bash
# The Battery Info and System Info dialogs of the real program, read as a screen reader
# reads them. For each case the program runs under Xvfb in a private mount namespace, on a
# power_supply fixture tree mounted over /sys/class/power_supply and a system_power
# fixture machine whose cpu0, thermal zones, backlights and block devices are mounted over
# the system's; a run is started with /R. read-windows.py presses the buttons through the
# accessibility bus and prints what it reads, which must equal the case's expected
# transcript; screenshots of every dialog are left in BUILD_DIR/e2e-shots. The last case
# ends the program by SIGTERM while a dialog is open.
# Usage: info-dialogs-e2e.sh BUILD_DIR. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$(cd "$here/../fixtures" && pwd)
. "$here/private-mounts.sh"

# NAME POWER_SUPPLY_TREE SYSTEM_POWER_MACHINE STEPS...
run_case() {
    in_private_mounts "$0" "$build" --inside "$@"
}

if [ "${2:-}" != "--inside" ]; then
    command -v Xvfb > /dev/null || { echo "skip: Xvfb is not installed"; exit 77; }
    command -v dbus-run-session > /dev/null || { echo "skip: dbus is not installed"; exit 77; }
    [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skip: at-spi2-core is not installed"; exit 77; }
    /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2> /dev/null ||
        { echo "skip: python3-pyatspi is not installed"; exit 77; }
    for path in /sys/class/power_supply /sys/class /sys/block /sys/devices/system/cpu/cpu0; do
        [ -d "$path" ] || { echo "skip: no $path to stand in for"; exit 77; }
    done
    shots="$build/e2e-shots"
    rm -rf "$shots"
    mkdir -p "$shots"
    grab="$build/quenvor-screengrab"
    run_case two-batteries power_supply/two-batteries-discharging system_power/laptop \
        "press:Battery Info" "window:Quenvor Battery Information" read \
        "shot:$grab $shots/battery-two-batteries-slot1.png --trim" samples-grow \
        "press:Slot 2" read "shot:$grab $shots/battery-two-batteries-slot2.png --trim" \
        "press:Refresh" read "press:Close" "gone:Quenvor Battery Information" \
        "press:System Info" "window:System Power Information" read \
        "at-client-origin:System Power Information" \
        "shot:$grab $shots/system-laptop.png --trim" samples-grow \
        "press:OK" "gone:System Power Information"
    run_case one-battery power_supply/second-battery-bay-empty system_power/vm \
        "press:Battery Info" "window:Quenvor Battery Information" read \
        "shot:$grab $shots/battery-one-battery-slot1.png --trim" \
        "press:Slot 2" read "press:Close" "gone:Quenvor Battery Information" \
        "press:System Info" "window:System Power Information" read \
        "shot:$grab $shots/system-vm.png --trim" "press:OK" "gone:System Power Information" \
        "press:Battery Info" "window:Quenvor Battery Information"
    echo "end-to-end: both dialogs read as expected; screenshots in $shots"
    exit 0
fi

# Inside the private mount namespace from here on.
name=$3 supplies=$fixtures/$4 machine=$fixtures/$5
shift 5
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- "$0" "$build" --inside "$name" "${supplies#"$fixtures/"}" \
        "${machine#"$fixtures/"}" "$@"
fi

work=$(mktemp -d)
cleanup() {
    [ -n "${monitor:-}" ] && kill "$monitor" 2> /dev/null || true
    [ -n "${bus:-}" ] && kill "$bus" 2> /dev/null || true
    [ -n "${wm:-}" ] && kill "$wm" 2> /dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL ($name): $1"
    echo "--- what was read:"; cat "$work/transcript.txt" 2> /dev/null || true
    echo "--- quenvor log:"; cat "$work/quenvor.log" 2> /dev/null || true
    exit 1
}

# /sys/class becomes a tmpfs holding the system's own classes again, so that the three the
# program reads can be the fixture's; /sys/block and cpu0 are mounted over directly.
mount --make-rprivate /
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
mkdir -p "$work/class" "$work/empty"
mount --bind /sys/class "$work/class"
mount -t tmpfs -o mode=0755 tmpfs /sys/class
for entry in "$work/class"/*; do
    mkdir "/sys/class/${entry##*/}"
    mount --bind "$entry" "/sys/class/${entry##*/}"
done
umount "$work/class"  # the classes stay mounted where they belong; nothing of them in $work
over() {  # FIXTURE_PATH TARGET: the fixture's folder, or an empty one, over TARGET
    mkdir -p "$2"
    if [ -d "$1" ]; then mount --bind "$1" "$2"; else mount --bind "$work/empty" "$2"; fi
}
over "$supplies" /sys/class/power_supply
over "$machine/sys/class/thermal" /sys/class/thermal
over "$machine/sys/class/backlight" /sys/class/backlight
over "$machine/sys/block" /sys/block
over "$machine/sys/devices/system/cpu/cpu0" /sys/devices/system/cpu/cpu0

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$work/install" "$HOME" "$XDG_CONFIG_HOME/quenvor" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
cp "$build/quenvor" "$build/Quenvor.hlp" "$work/install/"
# Settings with a sample every second, every other value the default: 284 bytes with a
# 0x0D before each 0x0A.
{
    printf '\x00\x00\x80\x3f\x0d\x0a\x00\x00\x00\x00\x01\x00\x00\x0d\x0a\x00'
    head -c 256 /dev/zero
    printf '\xbe\x00'
    head -c 12 /dev/zero
} > "$XDG_CONFIG_HOME/quenvor/qvconfig.dat"

. "$here/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || fail "Xvfb did not start"
xvfb=$XVFB_PID
if command -v openbox > /dev/null; then
    openbox > "$work/openbox.log" 2>&1 &
    wm=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
        sleep 0.1
    done
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/atspi.log" 2>&1 &
bus=$!
sleep 0.5

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/install/quenvor" /R > "$work/quenvor.log" 2>&1 &
monitor=$!
/usr/bin/python3 "$here/read-windows.py" "$@" > "$work/transcript.txt" ||
    fail "reading the windows failed"
kill -0 "$monitor" 2> /dev/null || fail "the monitor ended early"
expected="$here/expected/$name.txt"
diff -u "$expected" "$work/transcript.txt" || fail "the dialogs read otherwise than $expected"

# Ended from inside an open dialog, the program still shuts down as "Exit" does.
kill -TERM "$monitor"
for _ in $(seq 100); do kill -0 "$monitor" 2> /dev/null || break; sleep 0.1; done
kill -0 "$monitor" 2> /dev/null && fail "SIGTERM did not end the monitor"
wait "$monitor" && code=0 || code=$?
monitor=""
[ "$code" -eq 0 ] || fail "the monitor ended with $code"
echo "$name: read as expected"
