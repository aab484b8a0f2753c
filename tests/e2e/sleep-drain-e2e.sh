#!/usr/bin/env bash
# The sleep drain in the real program: under Xvfb, in a private mount namespace with a
# writable copy of the two-battery fixture tree over /sys/class/power_supply, and a private
# system bus with dbusmock's logind. It checks that the program takes logind's delay
# inhibitor at start, lets it go once PrepareForSleep(true) has its reading and takes it
# again at PrepareForSleep(false); and that the sleep kept in the history holds the tree's
# energies before the sleep, at the resume and at the re-read a few seconds after it, as
# quenvor-status --history --sleep lists them.
# Usage: sleep-drain-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$(cd "$1" && pwd)
fixture=$(cd "$2" && pwd)
. "$(dirname "$0")/private-mounts.sh"
. "$(dirname "$0")/private-system-bus.sh"

if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb dbus-daemon gdbus sqlite3
    /usr/bin/python3 -c 'import dbusmock' 2> /dev/null ||
        { echo "skip: python3-dbusmock is not installed"; exit 77; }
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    umount /sys/class/power_supply 2> /dev/null || true
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $1"
    for log in "$work"/*.log; do echo "--- $log:"; tail -20 "$log"; done
    exit 1
}

# The tree, writable: the test sets the first battery's energy as the kernel would.
cp -r "$fixture" "$work/tree"
mount_fixture "$work/tree"
battery=/sys/class/power_supply/BAT0
set_energy() {  # MICROWATT_HOURS
    echo "$1" > "$battery/energy_now"
    sed -i "s/^POWER_SUPPLY_ENERGY_NOW=.*/POWER_SUPPLY_ENERGY_NOW=$1/" "$battery/uevent"
}

start_private_system_bus "$work" || fail "the private system bus did not start"
pids+=("$PRIVATE_SYSTEM_BUS_PID")
/usr/bin/python3 -m dbusmock --system --template logind > "$work/logind.log" 2>&1 &
pids+=($!)
login1() {  # METHOD ARGUMENTS...: a call on the mocked logind
    gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 -m "$@"
}
for _ in $(seq 100); do
    login1 org.freedesktop.login1.Manager.ListInhibitors > /dev/null 2>&1 && break
    sleep 0.1
done
prepare_for_sleep() {  # true | false
    login1 org.freedesktop.DBus.Mock.EmitSignal org.freedesktop.login1.Manager \
        PrepareForSleep b "[<$1>]" > /dev/null
}
# await_inhibitor yes|no: waits up to 5 s for Quenvor's delay lock to be held, or not.
await_inhibitor() {
    local held
    for _ in $(seq 50); do
        held=no
        login1 org.freedesktop.login1.Manager.ListInhibitors | grep -q "'Quenvor'.*'delay'" &&
            held=yes
        [ "$held" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

mkdir -p "$work/home" "$work/config" "$work/state" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime
. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || fail "Xvfb did not start"
pids+=("$XVFB_PID")

"$build/quenvor" > "$work/monitor.log" 2>&1 &
pids+=($!)
await_inhibitor yes || fail "no delay inhibitor taken at start"

set_energy 24000000
prepare_for_sleep true
await_inhibitor no || fail "the delay inhibitor was kept after the reading before the sleep"
set_energy 23000000  # what the battery holds at the resume
prepare_for_sleep false
await_inhibitor yes || fail "no delay inhibitor taken again after the resume"
sleep 1
set_energy 22500000  # the re-read, a few seconds after the resume
history=$work/state/quenvor/history.sqlite
row=
for _ in $(seq 100); do
    [ -f "$history" ] && row=$(sqlite3 "$history" "SELECT before_mwh || ' ' || resume_mwh ||
        ' ' || after_mwh || ' ' || full_mwh FROM sleep JOIN batteries ON id = battery_id
        WHERE unique_id LIKE '%1234%'" 2> /dev/null) && [ -n "$row" ] && break
    sleep 0.1
done
[ "$row" = "24000 23000 22500 50000" ] ||
    fail "the sleep's energies of BAT0 are '$row', not '24000 23000 22500 50000'"
[ "$(sqlite3 "$history" "SELECT count(DISTINCT battery_id) FROM sleep")" = 2 ] ||
    fail "not both batteries in the sleep"
"$build/quenvor-status" --history --sleep --csv > "$work/listing.log" ||
    fail "quenvor-status --history --sleep failed"
grep -q ",24000,23000,22500,50000,48.0,45.0," "$work/listing.log" ||
    fail "the listing does not show the tree's energies"
echo "PASS"
