#!/usr/bin/env bash
# The panel icon as a panel meets it over D-Bus: under Xvfb, on a private session bus with
# a test host standing in for the panel (tests/e2e/panel_host.py), and umockdev presenting
# a fixture's supplies as udev devices. The host reads the StatusNotifierItem's properties,
# plugs the charger in and out with change uevents, drives the menu through
# com.canonical.dbusmenu and restarts its watcher.
# With EXPECTED, only the item's Title and its tooltip on the tree (see panel_host.py).
# Usage: panel-dbus-e2e.sh BUILD_DIR FIXTURE_TREE [EXPECTED]. Exit 77 when this machine
# cannot do it.
set -euo pipefail
build=$1
fixture=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb dbus-run-session umockdev-wrapper xdotool; do
    command -v "$tool" > /dev/null || { echo "skip: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import dbus, gi; gi.require_version("UMockdev", "1.0")' 2> /dev/null ||
    { echo "skip: python3-dbus or gir1.2-umockdev-1.0 is not installed"; exit 77; }

work=$(mktemp -d)
cleanup() {
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home/.config" "$work/state" "$work/runtime"
chmod 700 "$work/runtime"
# The configuration folder is the (scratch) user's own, where a session reads autostart.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime
# A desktop whose opener fails: Battery Report must then say so, naming the file.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$1" >> "%s/xdg-open.log"\nexit 4\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH
unset DBUS_SESSION_BUS_ADDRESS

. "$here/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
xvfb=$XVFB_PID

dbus-run-session -- umockdev-wrapper /usr/bin/python3 "$here/panel_host.py" \
    "$build/quenvor" "$fixture" "$work" "${3:-}" 2> >(grep -v 'fd limit' >&2)
