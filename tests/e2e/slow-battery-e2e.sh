#!/usr/bin/env bash
# The real program on a battery whose one attribute file stalls (a slow embedded controller):
# the fixture tree is served by a FUSE file system in which every read of BAT0/uevent waits,
# mounted over /sys/class/power_supply in a private mount namespace. It checks that:
# - with reads of 0.3 s, a sample every 0.1 s and the mini monitor open, the window keeps
#   answering the window manager's ping, never after waiting for a read (each answer comes
#   sooner than one read takes);
# - with reads of 5 s, SIGTERM starts no other read and ends the program within a second of
#   the read under way, the settings saved and the record withdrawn.
# Usage: slow-battery-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$1
fixture=$2

. "$(dirname "$0")/private-mounts.sh"
if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb xdotool /usr/bin/python3
    /usr/bin/python3 -c 'import fusepy' 2> /dev/null ||
        { echo "skip: python3-fusepy is not installed"; exit 77; }
    [ -c /dev/fuse ] || { echo "skip: no /dev/fuse"; exit 77; }
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi

work=$(mktemp -d)
cleanup() {
    [ -n "${monitor:-}" ] && kill -KILL "$monitor" 2> /dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    umount -l /sys/class/power_supply 2> /dev/null || true
    umount -l "$work/tree" 2> /dev/null || true
    [ -n "${tree:-}" ] && kill "$tree" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

now() { /usr/bin/python3 -c 'import time; print("%.3f" % time.monotonic())'; }

mkdir -p "$work/tree" "$work/home" "$work/config/quenvor" "$work/runtime"
chmod 700 "$work/runtime"
reads=$work/reads.log
"$(dirname "$0")/stalling-tree.py" "$fixture" "$work/tree" BAT0/uevent 0.3 "$reads" \
    2> "$work/tree.log" &
tree=$!
for _ in $(seq 50); do [ -e "$work/tree/BAT0/uevent" ] && break; sleep 0.1; done
[ -e "$work/tree/BAT0/uevent" ] || { echo "skip: the FUSE file system did not mount"; exit 77; }
mount_fixture "$work/tree"

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime
settings=$work/config/quenvor/qvconfig.dat
record=$work/runtime/QuenvorInterface
# A sample every 0.1 s; every other value is the default: 284 bytes, a 0x0D before each 0x0A.
{
    printf '\xcd\xcc\xcc\x3d'      # sampleTimeSec 0.1
    printf '\x0d\x0a\x00\x00\x00'  # flashThresholdPercent 10
    printf '\x00\x00\x00\x00'      # autoLog 0, miniAlwaysOnTop 0
    printf '\x0d\x0a\x00'          # soundLevelPercent 10
    head -c 256 /dev/zero          # soundFile
    printf '\xbe\x00'              # miniAlpha 190
    printf '\x64\x00\x00\x00\x64\x00\x00\x00' # miniX 100, miniY 100
    head -c 4 /dev/zero            # start options
} > "$settings"
cp "$settings" "$work/settings.expected"
inode=$(stat -c %i "$settings")

. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
xvfb=$XVFB_PID

fail() {
    echo "FAIL: $1"
    echo "--- program output:"; cat "$work/monitor.log" 2> /dev/null || true
    echo "--- reads of BAT0/uevent (last 10):"; tail -10 "$reads" 2> /dev/null || true
    exit 1
}

"$build/quenvor" /R /M > "$work/monitor.log" 2>&1 &
monitor=$!
mini=
for _ in $(seq 150); do
    mini=$(xdotool search --onlyvisible --name '^Quenvor$' 2> /dev/null | head -1 || true)
    [ -n "$mini" ] && "$build/quenvor-status" > /dev/null 2>&1 && break
    sleep 0.1
done
[ -n "$mini" ] || fail "the mini monitor did not open"
"$build/quenvor-status" > /dev/null 2>&1 || fail "the run did not publish its record"

# 1. Reads of 0.3 s: the window answers at once, however the reads go.
sleep 1
longest=$("$build/quenvor-windowping" "$mini" 40) || fail "the window did not answer a ping"
read_count=$(grep -c '^start' "$reads")
echo "with reads of 0.3 s: the longest of 40 answers took $longest ms ($read_count reads so far)"
[ "$longest" -lt 300 ] || fail "an answer waited $longest ms, as long as a read"

# 2. Reads of 5 s: SIGTERM while one is under way.
echo 5 > "$reads.seconds"
before=$(grep -c '^start' "$reads")
for _ in $(seq 100); do
    # a read of 5 s has begun: a start after the change with no end yet
    [ "$(grep -c '^start' "$reads")" -gt "$before" ] && [ "$(tail -1 "$reads" | cut -d' ' -f1)" = start ] && break
    sleep 0.1
done
[ "$(tail -1 "$reads" | cut -d' ' -f1)" = start ] || fail "no read of 5 s began"
sleep 0.5
signalled=$(now)
kill -TERM "$monitor"
for _ in $(seq 150); do kill -0 "$monitor" 2> /dev/null || break; sleep 0.05; done
ended=$(now)
kill -0 "$monitor" 2> /dev/null && fail "SIGTERM did not end the program within 7.5 s"
code=0
wait "$monitor" || code=$?
monitor=
[ "$code" -eq 0 ] || fail "the program ended with $code"
awk -v t="$signalled" '$1 == "start" && $2 > t { found = 1 } END { exit !found }' "$reads" &&
    fail "a read began after SIGTERM"
read_end=$(awk -v t="$signalled" '$1 == "end" && $2 > t { print $2; exit }' "$reads")
[ -n "$read_end" ] || read_end=$signalled
echo "with reads of 5 s: SIGTERM at $signalled, the read under way ended at $read_end," \
    "the program at $ended"
awk -v e="$ended" -v r="$read_end" 'BEGIN { exit !(e <= r + 1.0) }' ||
    fail "the program ended more than 1 s after the read under way"
[ "$(stat -c %i "$settings")" != "$inode" ] || fail "the settings were not saved at the end"
cmp -s "$settings" "$work/settings.expected" || fail "the saved settings are not the run's"
[ -e "$record" ] && fail "the record outlived the program"

echo "end-to-end: a battery with slow reads holds up neither the window nor the end"
