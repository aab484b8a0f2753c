#!/usr/bin/env bash
# The real program with the alarm level reached at the first sample and a sound file that
# would hold it up:
# 1. a pipe that no one writes, whose open would block: the program must show its window,
#    publish its record and end on SIGTERM with its settings saved;
# 2. where FUSE can be had, a wave file on a file system that stalls every read of it for
#    30 s (a hung network share): SIGTERM while the alarm waits ends the program at once,
#    its settings saved and its record withdrawn.
# Usage: blocking-sound-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$1
fixture=$2

. "$(dirname "$0")/private-mounts.sh"
if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb xdotool
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi

work=$(mktemp -d)
cleanup() {
    [ -n "${monitor:-}" ] && kill -KILL "$monitor" 2> /dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    umount -l "$work/share" 2> /dev/null || true
    [ -n "${share:-}" ] && kill -KILL "$share" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mount_fixture "$fixture"
mkdir -p "$work/home" "$work/config/quenvor" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime
settings=$work/config/quenvor/qvconfig.dat
record=$work/runtime/QuenvorInterface
sound=$work/alarm.wav
mkfifo "$sound"

# A sample every half second, the alarm at 100 % (the fixture's 58 % is below it), SOUND as
# the sound file, the mini monitor at (37, 41): 284 bytes, a 0x0D before each 0x0A.
write_settings() {
    {
        printf '\x00\x00\x00\x3f'      # sampleTimeSec 0.5
        printf '\x0d\x0a\x00\x00\x00'  # flashThresholdPercent 10
        printf '\x00\x00\x00\x00'      # autoLog 0, miniAlwaysOnTop 0
        printf '\x64\x00'              # soundLevelPercent 100
        printf '%s' "$1"
        head -c $((256 - ${#1})) /dev/zero
        printf '\xbe\x00'              # miniAlpha 190
        printf '\x25\x00\x00\x00\x29\x00\x00\x00' # miniX 37, miniY 41
        head -c 4 /dev/zero            # start options
    } > "$settings"
}
write_settings "$sound"
cp "$settings" "$work/settings.expected"
inode=$(stat -c %i "$settings")

. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
xvfb=$XVFB_PID

fail() {
    echo "FAIL: $1"
    echo "--- program output:"; cat "$work/monitor.log" 2> /dev/null || true
    exit 1
}

"$build/quenvor" /R > "$work/monitor.log" 2>&1 &
monitor=$!

# The window is shown and the first sample (the one that sounds the alarm) is published.
shown=0
for _ in $(seq 100); do
    if [ -n "$(xdotool search --onlyvisible --name "^Quenvor - " 2> /dev/null)" ]; then
        shown=1
        [ -s "$record" ] && "$build/quenvor-status" > /dev/null 2>&1 && break
    fi
    sleep 0.1
done
[ "$shown" -eq 1 ] || fail "the window never appeared"
"$build/quenvor-status" > /dev/null 2>&1 || fail "no sample was published"

kill -TERM "$monitor"
await_end "$monitor" 30
[ "$END_STATUS" != running ] || fail "SIGTERM did not end the program within 3 s"
monitor=
[ "$END_STATUS" -eq 0 ] || fail "the program ended with $END_STATUS"
[ "$(stat -c %i "$settings")" != "$inode" ] || fail "the settings were not saved at the end"
cmp -s "$settings" "$work/settings.expected" || fail "the saved settings are not the run's"
[ -e "$record" ] && fail "the record outlived the program"
[ -p "$sound" ] || fail "the pipe was replaced"
echo "a pipe as the alarm's sound file holds up neither the window nor the end"

# 2. A wave file whose every read stalls for 30 s.
if ! [ -c /dev/fuse ] || ! /usr/bin/python3 -c 'import fusepy' 2> /dev/null; then
    echo "skipped the stalled wave file: no FUSE here (/dev/fuse, python3-fusepy)"
    exit 0
fi
mkdir -p "$work/files" "$work/share"
# One second of silence: 8000 Hz, 8 bits, mono.
{
    printf 'RIFF\x64\x1f\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
    printf '\x40\x1f\x00\x00\x40\x1f\x00\x00\x01\x00\x08\x00data\x40\x1f\x00\x00'
    head -c 8000 /dev/zero | tr '\0' '\200'
} > "$work/files/alarm.wav"
reads=$work/reads.log
"$(dirname "$0")/stalling-tree.py" "$work/files" "$work/share" alarm.wav 30 "$reads" \
    2> "$work/share.log" &
share=$!
for _ in $(seq 50); do [ -e "$work/share/alarm.wav" ] && break; sleep 0.1; done
[ -e "$work/share/alarm.wav" ] || fail "the stalling file system did not mount"
write_settings "$work/share/alarm.wav"
cp "$settings" "$work/settings.expected"
inode=$(stat -c %i "$settings")
"$build/quenvor" /R > "$work/monitor.log" 2>&1 &
monitor=$!
for _ in $(seq 100); do grep -q '^start' "$reads" 2> /dev/null && break; sleep 0.1; done
grep -q '^start' "$reads" 2> /dev/null || fail "the alarm never read its wave file"
sleep 0.5
kill -TERM "$monitor"
# The program's end is done within 1.5 s: settings saved, record withdrawn. The process
# itself goes only once the stalled read returns (the kernel waits for an answer from a
# file system that has the request), here once the file system goes.
for _ in $(seq 15); do
    [ "$(stat -c %i "$settings")" != "$inode" ] && ! [ -e "$record" ] && break
    sleep 0.1
done
[ "$(stat -c %i "$settings")" != "$inode" ] || fail "SIGTERM did not save the settings within 1.5 s"
[ -e "$record" ] && fail "SIGTERM did not withdraw the record within 1.5 s"
cmp -s "$settings" "$work/settings.expected" || fail "the saved settings are not the run's"
kill -KILL "$share"  # its end aborts the requests it holds
umount -l "$work/share" 2> /dev/null || true
await_end "$monitor" 50
[ "$END_STATUS" != running ] || fail "the program outlived the stalled file system by 5 s"
monitor=
[ "$END_STATUS" -eq 0 ] || fail "the program ended with $END_STATUS"

echo "end-to-end: neither a pipe nor a stalled file as the alarm's sound holds up the window or the end"
