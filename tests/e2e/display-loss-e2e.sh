#!/usr/bin/env bash
# The real program loses its display during a run: Xvfb is ended while the mini monitor is
# open (/R /M, its stored position off the screen, which the opening clamps). The program
# must end with status 1 and one line on standard error, its settings saved as the run
# left them (the clamped position) and its record withdrawn, as a normal end would.
# Usage: display-loss-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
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
    [ -n "${xvfb:-}" ] && kill -KILL "$xvfb" 2> /dev/null || true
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

# The default settings with the mini monitor at (X, Y), given as four little-endian bytes
# each: 284 bytes with a 0x0D before each 0x0A.
settings_at() {
    printf '\x00\x00\x20\x41'      # sampleTimeSec 10.0
    printf '\x0d\x0a\x00\x00\x00'  # flashThresholdPercent 10
    printf '\x00\x00\x00\x00'      # autoLog 0, miniAlwaysOnTop 0
    printf '\x0d\x0a\x00'          # soundLevelPercent 10
    head -c 256 /dev/zero          # soundFile
    printf '\xbe\x00'              # miniAlpha 190
    printf "$1$2"                  # miniX, miniY
    head -c 4 /dev/zero            # start options
}
settings_at '\x88\x13\x00\x00' '\xd8\xff\xff\xff' > "$settings"       # 5000, -40
settings_at '\x89\x03\x00\x00' '\x00\x00\x00\x00' > "$work/expected"  # 905, 0

. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
xvfb=$XVFB_PID

fail() {
    echo "FAIL: $1"
    echo "--- standard error:"; cat "$work/stderr" 2> /dev/null || true
    echo "--- Xvfb:"; cat "$work/xvfb.log" 2> /dev/null || true
    exit 1
}

"$build/quenvor" /R /M > "$work/stdout" 2> "$work/stderr" &
monitor=$!
for _ in $(seq 100); do
    [ -n "$(xdotool search --onlyvisible --name '^Quenvor$' 2> /dev/null)" ] &&
        "$build/quenvor-status" > /dev/null 2>&1 && break
    sleep 0.1
done
"$build/quenvor-status" > /dev/null 2>&1 || fail "the run did not publish its record"
[ -n "$(xdotool search --onlyvisible --name '^Quenvor$' 2> /dev/null)" ] ||
    fail "the mini monitor did not open"

# The server ends at once and drops its clients; SIGTERM lets it remove its lock and socket,
# which other displays of the machine would otherwise find stale.
kill -TERM "$xvfb"
wait "$xvfb" 2> /dev/null || true
xvfb=
await_end "$monitor" 50
[ "$END_STATUS" != running ] || fail "the program outlived its display by 5 s"
monitor=
[ "$END_STATUS" -eq 1 ] || fail "the program ended with $END_STATUS, not 1"
[ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "not one line on standard error"
grep -q '^quenvor: ' "$work/stderr" || fail "the line on standard error is not the program's"
cmp -s "$settings" "$work/expected" || fail "the settings file does not hold the run's settings"
[ -e "$record" ] && fail "the record outlived the program"

echo "end-to-end: the display's loss ends the program with its settings saved: $(cat "$work/stderr")"
