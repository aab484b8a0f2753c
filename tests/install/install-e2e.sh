#!/usr/bin/env bash
# The installed program as a user runs it: `cmake --install` into a temporary prefix (and
# with DESTDIR), the tree checked, then the monitor started from its menu entry's "Start a
# Run" action under Xvfb, reading the two-battery fixture tree mounted over
# /sys/class/power_supply in a private mount namespace, with a temporary home: its
# settings and log land in that home's XDG folders, nothing beside the executable.
# While it runs, the installed quenvor-status gives the record in the Prometheus format,
# which promtool checks ($PROMTOOL), and the README's status bar line gives the charge.
# Usage: install-e2e.sh BUILD_DIR FIXTURE_TREE. Exit 77 when this machine cannot do it.
set -uo pipefail
build=$1
fixture=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/check-tree.sh"
. "$here/../../scripts/xvfb.sh"
. "$here/../e2e/private-mounts.sh"

if [ "${3:-}" != "--inside" ]; then
    require_tools Xvfb desktop-file-validate appstreamcli man file jq
    [ -x "${PROMTOOL:-}" ] || { echo "skip: no promtool (scripts/install-deps.sh fetches it)"; exit 77; }
    [ -d /sys/class/power_supply ] || { echo "skip: no /sys/class/power_supply"; exit 77; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    chmod 755 "$work"
    cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
        { echo "FAIL: cmake --install"; cat "$work/install.log"; exit 1; }
    DESTDIR="$work/dest" cmake --install "$build" --prefix /opt/quenvor > "$work/install.log" 2>&1 ||
        { echo "FAIL: cmake --install with DESTDIR"; cat "$work/install.log"; exit 1; }
    bad=0
    check_tree "$work/prefix" || bad=1
    check_tree "$work/dest/opt/quenvor" || bad=1
    [ "$bad" -eq 0 ] || exit 1
    code=0
    in_private_mounts "$0" "$build" "$fixture" --inside "$work" || code=$?
    exit $code
fi

# Inside the private mount namespace from here on.
work=$4
prefix=$work/prefix
cleanup() {
    [ -n "${monitor:-}" ] && kill "$monitor" 2> /dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2> /dev/null
}
trap cleanup EXIT
mount_fixture "$fixture"
# No session bus of the desktop, and none started on demand for this display.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus

# A home of its own, with settings that sample twice a second and log after every sample.
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CACHE_HOME
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 0700 "$HOME/.config/quenvor" "$XDG_RUNTIME_DIR"
{
    printf '\x00\x00\x00\x3f'                  # sampleTimeSec 0.5
    printf '\x0d\x0a\x00\x00\x00'              # flashThresholdPercent 10
    printf '\x01\x00\x00\x00'                  # autoLog 1
    printf '\x00\x00'                          # soundLevelPercent 0: no alarm
    head -c 256 /dev/zero                      # soundFile
    printf '\xbe\x00'                          # miniAlpha 190
    head -c 12 /dev/zero                       # position, start options
} > "$HOME/.config/quenvor/qvconfig.dat"
cp "$HOME/.config/quenvor/qvconfig.dat" "$work/settings-before"
settings_inode=$(stat -c %i "$HOME/.config/quenvor/qvconfig.dat")

start_xvfb "$work/xvfb.log" || { echo "FAIL: Xvfb did not start"; exit 1; }
xvfb=$XVFB_PID

# The menu entry's "Start a Run" action, as a desktop launches it: its Exec line, with the
# installed bin folder on the PATH.
desktop=$prefix/share/applications/com.vantorel.quenvor.desktop
exec_line=$(sed -n '/^\[Desktop Action start-run\]/,/^\[/s/^Exec=//p' "$desktop")
[ "$exec_line" = "quenvor /R" ] || { echo "FAIL: the action's Exec is \"$exec_line\""; exit 1; }
export PATH=$prefix/bin:$PATH
read -r -a command <<< "$exec_line"
"${command[@]}" > "$work/quenvor.log" 2>&1 &
monitor=$!

fail() {
    echo "FAIL: $1"
    echo "--- quenvor log:"; cat "$work/quenvor.log"
    echo "--- home:"; (cd "$HOME" && find . | sort)
    exit 1
}
log=$HOME/.local/state/quenvor/quenvorlog.txt
status=""
for _ in $(seq 100); do
    status=$(quenvor-status --json 2> /dev/null) && [ -s "$log" ] && break
    sleep 0.1
done
[[ "$status" == *'"valid":1'* ]] || fail "the installed monitor published no sample: $status"
[[ "$status" == *'"batteryCount":2'* ]] || fail "the record lacks the two batteries: $status"
[ -s "$log" ] || fail "no log in \$XDG_STATE_HOME/quenvor (~/.local/state/quenvor)"
grep -q $'^Date, Time, %Charge, Total life(hours), Remaining life(sec)\r$' "$log" ||
    fail "the log lacks its sample header"

# For Prometheus: the live record's batteries, in a form promtool accepts.
metrics=$(quenvor-status --openmetrics) || fail "quenvor-status --openmetrics failed: $metrics"
report=$("$PROMTOOL" check metrics <<< "$metrics" 2>&1) ||
    fail "promtool check metrics: $report"$'\n'"$metrics"
for expected in 'quenvor_record_live 1' 'quenvor_ac_online 0' \
    'quenvor_battery_percent{slot="0",unique_id="SMP5B10W139301234"} ' \
    'quenvor_battery_rate_watts{slot="0",unique_id="SMP5B10W139301234"} -10' \
    'quenvor_battery_wear_ratio{slot="1",'; do
    grep -q -F -- "$expected" <<< "$metrics" || fail "the metrics lack $expected:"$'\n'"$metrics"
done

# The README's status bar line, as it stands there.
bar_line=$(sed -n 's/^command=//p' "$here/../../README.md")
[ -n "$bar_line" ] || fail "the README has no status bar command= line"
bar=$(bash -c "$bar_line" 2>&1)
[ "$bar" = "58%" ] || fail "the README's status bar line printed \"$bar\", not \"58%\""

kill -TERM "$monitor"
for _ in $(seq 100); do kill -0 "$monitor" 2> /dev/null || break; sleep 0.1; done
kill -0 "$monitor" 2> /dev/null && fail "SIGTERM did not end the monitor"
wait "$monitor" && code=0 || code=$?
monitor=""
[ "$code" -eq 0 ] || fail "the monitor ended with $code"
# Saved at the end, as they were: the record's 284 bytes with a 0x0D before its one 0x0A.
cmp -s "$work/settings-before" "$HOME/.config/quenvor/qvconfig.dat" ||
    fail "the settings in ~/.config/quenvor were not saved as they were"
# A save replaces the file as a whole: a new file renamed over the old one.
[ "$(stat -c %i "$HOME/.config/quenvor/qvconfig.dat")" != "$settings_inode" ] ||
    fail "the settings were not saved at the end"
check_tree "$prefix" || fail "the monitor wrote into its installed tree"
# The run's minutes are in the battery history, and the menu entry's "Battery Report"
# action writes the report beside it and opens it (here with a stand-in for xdg-open).
history=$HOME/.local/state/quenvor/history.sqlite
[ "$(stat -c %a "$history" 2> /dev/null)" = 600 ] || fail "no private battery history at $history"
report_line=$(sed -n '/^\[Desktop Action battery-report\]/,/^\[/s/^Exec=//p' "$desktop")
[ "$report_line" = "quenvor-status --report" ] || fail "the report action's Exec is \"$report_line\""
mkdir -p "$work/opener"
printf '#!/bin/sh\necho "$1" > "%s/opened"\n' "$work" > "$work/opener/xdg-open"
chmod +x "$work/opener/xdg-open"
read -r -a command <<< "$report_line"
PATH="$work/opener:$PATH" "${command[@]}" > /dev/null || fail "the report action failed"
grep -q 'Battery 1: ' "$HOME/.local/state/quenvor/battery-report.html" ||
    fail "the report holds no battery"
[ "$(cat "$work/opened")" = "$HOME/.local/state/quenvor/battery-report.html" ] ||
    fail "the report was not opened"
metrics=$(quenvor-status --openmetrics 2> /dev/null) && fail "quenvor-status found a record after the end"
grep -q -x 'quenvor_record_live 0' <<< "$metrics" || fail "no quenvor_record_live 0 after the end: $metrics"
echo "install: the tree is complete and valid; the installed monitor ran from its menu entry," \
    "logged to ~/.local/state/quenvor, gave valid metrics and the status bar line," \
    "saved to ~/.config/quenvor and ended"
