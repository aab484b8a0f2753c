#!/usr/bin/env bash
# The charge limit in the real program, as a panel and a keyboard user meet it: under Xvfb
# in a private mount namespace, the helper's fake driver (a FUSE power_supply class) mounted
# over /sys/class/power_supply, a private system bus with dbusmock's polkitd and the built
# quenvor-charge-helper (started by the test on that tree, with a state folder of its own),
# dbusmock's notification daemon on the session bus, and the accessibility bus.
# charge_limit_host.py drives the panel menu over com.canonical.dbusmenu and the dialog
# over AT-SPI and xdotool. Cases: the entries present (presets, a refusal, a firmware
# reset, Charge to Full Once, the dialog in the light and the dark palette and at 2x),
# absent (no thresholds), managed by TLP (a drop-in in /etc/tlp.d, through an overlay of
# /etc) and by UPower (dbusmock's upower with ChargeThresholdEnabled), and the helper
# missing from the bus. Screenshots are left in BUILD_DIR/charge-limit-e2e/.
# Usage: charge-limit-e2e.sh BUILD_DIR. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$(cd "$here/../fixtures/power_supply" && pwd)
. "$here/private-mounts.sh"
. "$here/private-system-bus.sh"

if [ "${2:-}" != "--inside" ]; then
    skip_without Xvfb dbus-run-session dbus-daemon xdotool
    [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "skip: at-spi2-core is not installed"; exit 77; }
    /usr/bin/python3 -c 'import dbusmock, dbus, gi; gi.require_version("Atspi", "2.0")' \
        2> /dev/null || { echo "skip: python3-dbusmock or python3-pyatspi is not installed"; exit 77; }
    [ -f /usr/share/qt6ct/colors/darker.conf ] || { echo "skip: qt6ct is not installed"; exit 77; }
    /usr/bin/python3 -c 'import fusepy' 2> /dev/null || { echo "skip: python3-fusepy is not installed"; exit 77; }
    [ -c /dev/fuse ] || { echo "skip: no /dev/fuse"; exit 77; }
    in_private_mounts "$0" "$build" --inside
    exit $?
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- "$0" "$build" --inside
fi

# Inside the private mount namespace, on a session bus of its own.
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    umount /etc 2> /dev/null || true
    umount /sys/class/power_supply 2> /dev/null || true
    umount "$work/mnt" 2> /dev/null || true
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $1"
    for log in "$work"/*.log; do echo "--- $log:"; tail -20 "$log"; done
    exit 1
}
shots="$build/charge-limit-e2e"
rm -rf "$shots"
mkdir -p "$shots"

mount --make-rprivate /
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
# The tree that the helper writes and the program reads: the fixture's supplies served by
# the helper's own fake driver (a FUSE file system that takes threshold writes as ThinkPad's
# driver does and resets to 0/100 on "reboot").
/usr/bin/python3 - "$fixtures/charge-thresholds" > "$work/layout.json" << 'PY'
import json, os, sys
layout = {}
for name in sorted(os.listdir(sys.argv[1])):
    folder = os.path.join(sys.argv[1], name)
    attributes = {}
    for attribute in sorted(os.listdir(folder)):
        text = open(os.path.join(folder, attribute)).read()
        if attribute == "uevent":
            for line in text.splitlines():
                key, _, value = line.partition("=")
                if key.startswith("POWER_SUPPLY_") and key != "POWER_SUPPLY_NAME":
                    attributes.setdefault(key[len("POWER_SUPPLY_"):].lower(), value)
        else:
            attributes[attribute] = text.rstrip("\n")
    layout[name] = attributes
json.dump(layout, sys.stdout)
PY
mkdir -p "$work/mnt"
/usr/bin/python3 "$here/../charge-helper/fake-charge-driver.py" "$work/mnt" "$work/layout.json" \
    "$work/writes.log" > "$work/fake-driver.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "$work/mnt/control" ] && break; sleep 0.1; done
[ -e "$work/mnt/control" ] || fail "the fake driver's tree did not come up"
tree=$work/mnt/class/power_supply
supplies() { umount /sys/class/power_supply 2> /dev/null || true; mount --bind "$1" /sys/class/power_supply; }

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME/quenvor" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$work/helper-state"
chmod 700 "$XDG_RUNTIME_DIR"

# The private system bus.
start_private_system_bus "$work" || fail "the private system bus did not start"
pids+=("$PRIVATE_SYSTEM_BUS_PID")
await_name() {  # BUS NAME: waits until NAME has an owner on the bus (--system or --session)
    for _ in $(seq 100); do
        dbus-send "$1" --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner "string:$2" 2> /dev/null | grep -q true && return 0
        sleep 0.1
    done
    return 1
}
/usr/bin/python3 -m dbusmock --system --template polkitd > "$work/polkitd.log" 2>&1 &
pids+=($!)
await_name --system org.freedesktop.PolicyKit1 || fail "dbusmock's polkitd did not start"

helper=$build/quenvor-charge-helper
[ -x "$helper" ] || fail "no $helper"
"$helper" --power-supply-root "$tree" --state-folder "$work/helper-state" > "$work/helper.log" 2>&1 &
helper_pid=$!
pids+=($!)
await_name --system com.vantorel.Quenvor.ChargeLimit1 || fail "the helper did not take its name"

/usr/bin/python3 -m dbusmock --session --template notification_daemon \
    -l "$work/notifications.log" > "$work/notification-daemon.log" 2>&1 &
pids+=($!)
await_name --session org.freedesktop.Notifications || fail "the notification daemon did not start"

. "$here/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || fail "Xvfb did not start"
pids+=("$XVFB_PID")
/usr/libexec/at-spi-bus-launcher --launch-immediately > "$work/atspi.log" 2>&1 &
pids+=($!)
sleep 0.5

host() {
    /usr/bin/python3 "$here/charge_limit_host.py" "$build/quenvor" "$work" "$tree" "$1" \
        "$shots" || fail "case $1"
}

supplies "$tree"
host present

# The dark palette, as qt6ct gives it to every Qt program.
mkdir -p "$XDG_CONFIG_HOME/qt6ct"
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
    > "$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
QT_QPA_PLATFORMTHEME=qt6ct host dark
rm -r "$XDG_CONFIG_HOME/qt6ct"
QT_SCALE_FACTOR=2 host 2x

supplies "$fixtures/two-batteries-discharging"
host absent

# TLP's thresholds in a drop-in: /etc/tlp.d of an overlay over /etc.
supplies "$tree"
mkdir -p "$work/etc-upper/tlp.d" "$work/etc-work"
printf '# Charge thresholds for the office.\nSTART_CHARGE_THRESH_BAT0=75\nSTOP_CHARGE_THRESH_BAT0="80"\n' \
    > "$work/etc-upper/tlp.d/50-thresholds.conf"
mount -t overlay overlay -o "lowerdir=/etc,upperdir=$work/etc-upper,workdir=$work/etc-work" /etc
host tlp
umount /etc

# UPower with a battery whose thresholds it sets.
/usr/bin/python3 -m dbusmock --system --template upower > "$work/upower.log" 2>&1 &
upower=$!
pids+=($!)
await_name --system org.freedesktop.UPower || fail "dbusmock's upower did not start"
device=$(dbus-send --system --print-reply=literal --dest=org.freedesktop.UPower \
    /org/freedesktop/UPower org.freedesktop.DBus.Mock.AddDischargingBattery \
    string:BAT0 string:5B10W13930 double:80 int64:3600 | tr -d ' ')
dbus-send --system --print-reply --dest=org.freedesktop.UPower "$device" \
    org.freedesktop.DBus.Mock.AddProperty string:org.freedesktop.UPower.Device \
    string:ChargeThresholdEnabled variant:boolean:true > /dev/null
host upower
kill "$upower"

# No helper on the bus (not installed).
kill "$helper_pid"
wait "$helper_pid" 2> /dev/null || true
host no-helper

echo "end-to-end: the charge limit's entries, dialog and notifications hold; screenshots in $shots"
