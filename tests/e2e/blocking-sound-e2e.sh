#!/usr/bin/env bash
# The real program with the alarm level reached at the first sample and a sound file whose
# open would block: a pipe that no one writes. It must show its window, publish its record
# and end on SIGTERM with its settings saved, as with any other sound file.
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

# A sample every half second, the alarm at 100 % (the fixture's 58 % is below it), the pipe
# as the sound file, the mini monitor at (37, 41): 284 bytes, a 0x0D before each 0x0A.
{
    printf '\x00\x00\x00\x3f'      # sampleTimeSec 0.5
    printf '\x0d\x0a\x00\x00\x00'  # flashThresholdPercent 10
    printf '\x00\x00\x00\x00'      # autoLog 0, miniAlwaysOnTop 0
    printf '\x64\x00'              # soundLevelPercent 100
    printf '%s' "$sound"
    head -c $((256 - ${#sound})) /dev/zero
    printf '\xbe\x00'              # miniAlpha 190
    printf '\x25\x00\x00\x00\x29\x00\x00\x00' # miniX 37, miniY 41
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
for _ in $(seq 30); do kill -0 "$monitor" 2> /dev/null || break; sleep 0.1; done
kill -0 "$monitor" 2> /dev/null && fail "SIGTERM did not end the program within 3 s"
code=0
wait "$monitor" || code=$?
monitor=
[ "$code" -eq 0 ] || fail "the program ended with $code"
[ "$(stat -c %i "$settings")" != "$inode" ] || fail "the settings were not saved at the end"
cmp -s "$settings" "$work/settings.expected" || fail "the saved settings are not the run's"
[ -e "$record" ] && fail "the record outlived the program"
[ -p "$sound" ] || fail "the pipe was replaced"

echo "end-to-end: a pipe as the alarm's sound file holds up neither the window nor the end"
