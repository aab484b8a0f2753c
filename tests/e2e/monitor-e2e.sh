#!/usr/bin/env bash
# The real program as a user runs it: under Xvfb, reading the two-battery fixture tree
# mounted over /sys/class/power_supply in a private mount namespace (with a private
# /dev/shm), with HOME, the XDG folders and the current folder in a temporary folder. The
# shared record is read by quenvor-status as another process would. It checks that:
# - settings, log and shared record land in XDG_CONFIG_HOME, XDG_STATE_HOME and
#   XDG_RUNTIME_DIR and nowhere else, and that SIGTERM ends the program like "Exit";
# - two monitors share the record, which goes with the last of them, and a monitor killed
#   with SIGKILL leaves a record that quenvor-status reports as no monitor running;
# - a pipe as the settings file does not hold up the start;
# - SIGHUP ends the program as SIGTERM does, and SIGTERM followed at once by SIGHUP loses
#   no settings and leaves no temporary file;
# - with the settings on a read-only file system, SIGTERM ends the program within a
#   second and the text of the box that would have been shown goes to standard error; and
#   so it does when standard error is a full pipe that nobody reads;
# - a full runtime folder is said once on standard error, and the record's publication
#   once more when there is room again.
# Usage: monitor-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
set -euo pipefail
build=$1
fixture=$2

. "$(dirname "$0")/private-mounts.sh"
if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside || code=$?
    exit $code
fi

work=$(mktemp -d)
monitors=()
cleanup() {
    for pid in "${monitors[@]}"; do kill -KILL "$pid" 2> /dev/null || true; done
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null || true
    umount "$work/config" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mount_fixture "$fixture"
mkdir -p "$work/install" "$work/home" "$work/cwd" "$work/config/quenvor" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/quenvor" "$work/install/"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime
settings=$work/config/quenvor/qvconfig.dat
record=$work/runtime/QuenvorInterface
log=$work/state/quenvor/quenvorlog.txt
status() { "$build/quenvor-status" "$@"; }

# A sample every half second with auto-logging; every other value is the default. The
# record is 284 bytes with a 0x0D before each 0x0A, 286 bytes here.
{
    printf '\x00\x00\x00\x3f'      # sampleTimeSec 0.5
    printf '\x0d\x0a\x00\x00\x00'  # flashThresholdPercent 10
    printf '\x01\x01\x00\x00'      # autoLog 1, miniAlwaysOnTop 1
    printf '\x0d\x0a\x00'          # soundLevelPercent 10
    head -c 256 /dev/zero          # soundFile
    printf '\xbe\x00'              # miniAlpha 190
    head -c 12 /dev/zero           # position, start options
} > "$settings"
cp "$settings" "$work/settings.expected"

. "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
xvfb=$XVFB_PID

fail() {
    echo "FAIL: $1"
    echo "--- quenvor-status:"; status --json 2>&1 || true
    for output in "$work"/monitor-*.log; do
        [ -e "$output" ] && { echo "--- $(basename "$output"):"; cat "$output"; }
    done
    exit 1
}

# start_monitor NAME: starts one with /R from the temporary current folder; its pid in
# $monitor, its output in $work/monitor-NAME.log.
start_monitor() {
    (cd "$work/cwd" && exec "$work/install/quenvor" /R > "$work/monitor-$1.log" 2>&1) &
    monitor=$!
    monitors+=("$monitor")
}

# wait_status CODE: waits up to 10 s for quenvor-status to exit with CODE.
wait_status() {
    local code
    for _ in $(seq 100); do
        code=0
        status > /dev/null 2>&1 || code=$?
        [ "$code" -eq "$1" ] && return 0
        sleep 0.1
    done
    fail "quenvor-status kept exiting with $code, not $1"
}

# wait_gone PID TENTHS: waits up to TENTHS tenths of a second for the process to end and
# fails unless it ended with 0.
wait_gone() {
    for _ in $(seq "$2"); do kill -0 "$1" 2> /dev/null || break; sleep 0.1; done
    kill -0 "$1" 2> /dev/null && fail "the monitor $1 did not end within $2 tenths of a second"
    local code=0
    wait "$1" || code=$?
    [ "$code" -eq 0 ] || fail "the monitor $1 ended with $code"
}

# 1. One monitor: where its files land.
start_monitor first
first=$monitor
wait_status 0
json=$(status --json)
for expected in '"valid":1' '"batteryCount":2' '"deviceCount":2' '"BatteryLifePercent":58' \
    '"uniqueId":"SMP5B10W139301234"' '"Rate":-10000' '"Chemistry":"LION"' '"live":true'; do
    [[ "$json" == *"$expected"* ]] || fail "the record lacks $expected"
done
[ "$(stat -c '%a %s %F' "$record")" = "600 2344 regular file" ] ||
    fail "the record is $(stat -c '%a %s %F' "$record")"
for _ in $(seq 50); do [ -s "$log" ] && break; sleep 0.1; done
[ -s "$log" ] || fail "auto-logging wrote no $log"
head -1 "$log" | cmp -s - <(printf 'Unique ID, Manufacturer, Chemistry, Voltage (Volts)\r\n') ||
    fail "the log does not begin with its header line"
[ "$(stat -c %a "$work/state")" = 700 ] && [ "$(stat -c %a "$work/state/quenvor")" = 700 ] ||
    fail "the log's folders are not private to the user"

# 2. A second monitor: the first one's end leaves the record, the last one's removes it.
start_monitor second
second=$monitor
sleep 1
kill -TERM "$first"
wait_gone "$first" 50
wait_status 0
kill -TERM "$second"
wait_gone "$second" 50
wait_status 1
[ -e "$record" ] && fail "the record outlived the last monitor"

# Nowhere else: not beside the executable, in HOME (where only the desktop's D-Bus library
# keeps its own), in the current folder or in /dev/shm.
cmp -s "$settings" "$work/settings.expected" || fail "the settings file changed its bytes"
[ "$(ls -A "$work/install")" = quenvor ] || fail "files beside the executable: $(ls -A "$work/install")"
strays=$(find "$work/home" "$work/cwd" /dev/shm \
    \( -iname '*qvconfig*' -o -iname '*quenvorlog*' -o -iname '*QuenvorInterface*' \) -print)
[ -z "$strays" ] || fail "files outside the XDG folders: $strays"
[ -z "$(ls -A "$work/cwd")" ] || fail "files in the current folder: $(ls -A "$work/cwd")"
[ "$(ls -A "$work/config/quenvor")" = qvconfig.dat ] ||
    fail "beside the settings: $(ls -A "$work/config/quenvor")"
[ -z "$(ls -A "$work/runtime" | grep -i quenvor)" ] ||
    fail "left in the runtime folder: $(ls -A "$work/runtime")"

# 3. SIGKILL: the record stays, and is reported as left by a monitor that no longer runs.
start_monitor killed
killed=$monitor
wait_status 0
kill -KILL "$killed"
wait "$killed" 2> /dev/null || true
wait_status 3
{ status 2>&1 || true; } | grep -q "no monitor running" || fail "quenvor-status does not say no monitor runs"
[[ "$(status --json 2> /dev/null || true)" == *'"live":false'* ]] ||
    fail "quenvor-status --json does not say the record is not live"
start_monitor after-kill
after=$monitor
wait_status 0
kill -TERM "$after"
wait_gone "$after" 50

# 4. A pipe as the settings file: the start is not held up (its save at the end fails).
mv "$settings" "$work/settings.kept"
mkfifo "$settings"
start_monitor fifo
fifo=$monitor
wait_status 0
kill -TERM "$fifo"
wait_gone "$fifo" 50
[ -p "$settings" ] || fail "the pipe was replaced"
rm "$settings"
mv "$work/settings.kept" "$settings"

# 5. SIGHUP ends it as SIGTERM does; SIGTERM and SIGHUP at once lose nothing.
start_monitor hangup
hangup=$monitor
wait_status 0
kill -HUP "$hangup"
wait_gone "$hangup" 50
wait_status 1
for round in 1 2 3; do
    start_monitor "term-hup-$round"
    wait_status 0
    kill -TERM "$monitor"
    kill -HUP "$monitor"
    wait_gone "$monitor" 50
    cmp -s "$settings" "$work/settings.expected" || fail "TERM + HUP lost the settings"
    [ "$(ls -A "$work/config/quenvor")" = qvconfig.dat ] ||
        fail "TERM + HUP left $(ls -A "$work/config/quenvor")"
done

# 6. Settings on a read-only file system: the save fails at the end, with no one left to
# answer its box. The program ends within a second; the box's text is on standard error.
mount -t tmpfs tmpfs "$work/config"
mkdir "$work/config/quenvor"
cp "$work/settings.expected" "$settings"
# (--options-mode ignore: in a user namespace the mount shows uid= and gid= options that a
# remount may not pass again)
mount -o remount,ro --options-mode ignore "$work/config"
start_monitor read-only
ro=$monitor
wait_status 0
kill -TERM "$ro"
wait_gone "$ro" 10
grep -qF "quenvor: Unable to save config: Unable to save configuration file because: Read-only file system" \
    "$work/monitor-read-only.log" || fail "the save's failure is not on standard error"
cmp -s "$settings" "$work/settings.expected" || fail "the read-only settings changed"
wait_status 1

# 7. The same with standard error a pipe that nobody reads, full before the program starts:
# what cannot be written at once is dropped, and SIGTERM still ends the program.
mkfifo "$work/stderr.fifo"
exec 3<> "$work/stderr.fifo"
# (a description of the pipe of dd's own takes O_NONBLOCK, so the program's stays blocking)
dd if=/dev/zero of="$work/stderr.fifo" bs=4096 count=64 oflag=nonblock status=none \
    2> /dev/null || true
(cd "$work/cwd" && exec "$work/install/quenvor" /R > "$work/monitor-blocked.log" 2>&3) &
blocked=$!
monitors+=("$blocked")
wait_status 0
kill -TERM "$blocked"
wait_gone "$blocked" 10
exec 3>&-
cmp -s "$settings" "$work/settings.expected" || fail "the read-only settings changed"
wait_status 1

# 8. The runtime folder on a full tmpfs: the monitor says once that its record is not
# published, samples on, and says once that it is when there is room again.
mount -t tmpfs -o size=8k,mode=0700 tmpfs "$work/runtime"
dd if=/dev/zero of="$work/runtime/filler" bs=4096 count=16 status=none 2> /dev/null || true
start_monitor full
full=$monitor
sleep 1.5  # three samples
wait_status 1
rm "$work/runtime/filler"
wait_status 0
kill -TERM "$full"
wait_gone "$full" 50
[ "$(grep -c "^quenvor: the shared record is not published: $record: No space left on device$" \
    "$work/monitor-full.log")" = 1 ] || fail "the full runtime folder was not said once"
[ "$(grep -c "^quenvor: the shared record is published: $record$" "$work/monitor-full.log")" = 1 ] ||
    fail "the record's publication was not said once"
umount "$work/runtime"

echo "end-to-end: files in the XDG folders only; the record shared, removed by the last" \
    "monitor and reported stale after SIGKILL; TERM, HUP and TERM+HUP end it cleanly; a" \
    "pipe as the settings file, a read-only file system and a standard error nobody reads" \
    "hold nothing up; a full runtime folder is said once, and its end"
