#!/usr/bin/env bash
# The real program as a user runs it: under Xvfb, reading the two-battery fixture tree
# mounted over /sys/class/power_supply in a private mount namespace (with a private
# /dev/shm, so a monitor the user runs is not disturbed). It starts a run with /R, the
# shared record is read by quenvor-status as another process would, and SIGTERM ends the
# program like "Exit": settings saved, shared name removed.
# Usage: monitor-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$1
fixture=$2

if [ "${3:-}" != "--inside" ]; then
    command -v Xvfb > /dev/null || { echo "skip: Xvfb is not installed"; exit 77; }
    [ -d /sys/class/power_supply ] || { echo "skip: no /sys/class/power_supply"; exit 77; }
    if [ "$(id -u)" -eq 0 ]; then
        unshare --mount true 2> /dev/null || { echo "skip: no mount namespaces"; exit 77; }
        exec unshare --mount "$0" "$build" "$fixture" --inside
    fi
    unshare --user --map-root-user --mount true 2> /dev/null ||
        { echo "skip: no user namespaces"; exit 77; }
    exec unshare --user --map-root-user --mount "$0" "$build" "$fixture" --inside
fi

work=$(mktemp -d)
cleanup() {
    [ -n "${monitor:-}" ] && kill "$monitor" 2> /dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mount --make-rprivate /
mount --bind "$fixture" /sys/class/power_supply
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
mkdir -p "$work/install" "$work/x11"
cp "$build/quenvor" "$work/install/"

. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb 140 199 "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
xvfb=$XVFB_PID

"$work/install/quenvor" /R > "$work/quenvor.log" 2>&1 &
monitor=$!
status=""
for _ in $(seq 100); do
    status=$("$build/quenvor-status" --json 2> /dev/null) && break
    sleep 0.1
done
fail() {
    echo "FAIL: $1"
    echo "--- quenvor-status: $status"
    echo "--- quenvor log:"; cat "$work/quenvor.log"
    exit 1
}
[ -n "$status" ] || fail "the monitor published no sample"
for expected in '"valid":1' '"batteryCount":2' '"deviceCount":2' '"BatteryLifePercent":58' \
    '"uniqueId":"SMP5B10W139301234"' '"Rate":-10000' '"Chemistry":"LION"'; do
    [[ "$status" == *"$expected"* ]] || fail "the record lacks $expected"
done

kill -TERM "$monitor"
for _ in $(seq 100); do kill -0 "$monitor" 2> /dev/null || break; sleep 0.1; done
kill -0 "$monitor" 2> /dev/null && fail "SIGTERM did not end the monitor"
wait "$monitor" && code=0 || code=$?
monitor=""
[ "$code" -eq 0 ] || fail "the monitor ended with $code"
size=$(stat -c %s "$work/install/qvconfig.dat" 2> /dev/null || echo 0)
[ "$size" -eq 286 ] || fail "the settings file has $size bytes, not 286"
if "$build/quenvor-status" > /dev/null 2>&1; then
    fail "the shared section outlived the monitor"
fi
echo "end-to-end: the monitor ran, published, saved and ended"
