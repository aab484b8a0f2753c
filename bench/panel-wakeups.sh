#!/usr/bin/env bash
# The monitor's wakeups while it idles (no run), with the panel icon and without: the
# context switches of all its threads (each is one wakeup from a wait) over SECONDS,
# printed per minute. Without a status area (a session bus with no watcher: no icon),
# with the icon in XFCE's panel over D-Bus, and in its XEmbed tray. Runs on the two-battery
# fixture in a private mount namespace, under Xvfb.
# Usage: bench/panel-wakeups.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
fixture=$here/tests/fixtures/power_supply/two-batteries-discharging

. "$here/tests/e2e/private-mounts.sh"
. "$here/tests/e2e/xfce/session.sh"
if [ "${3:-}" != "--inside" ]; then
    skip_without Xvfb xfce4-panel dbus-run-session
    in_private_mounts "$0" "$build" "$seconds" --inside
    exit
fi
mount_fixture "$fixture"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for mode in none sni xembed; do
    run=$work/$mode
    (
        xfce_user_folders "$run"
        exec dbus-run-session -- bash -c '
            . "$1/scripts/xvfb.sh"
            start_xvfb "$2/xvfb.log"
            trap "kill \$monitor \$panel \$XVFB_PID 2> /dev/null" EXIT
            if [ "$3" != none ]; then
                xfce4-panel --disable-wm-check > "$2/panel.log" 2>&1 &
                panel=$!
                sleep 3
            fi
            [ "$3" = xembed ] && export DBUS_SESSION_BUS_ADDRESS=disabled:
            "$4/quenvor" > "$2/quenvor.log" 2>&1 &
            monitor=$!
            sleep 5  # started and settled
            switches() {
                cat /proc/$monitor/task/*/status |
                    awk "/_ctxt_switches/ { n += \$2 } END { print n }"
            }
            before=$(switches)
            sleep "$5"
            after=$(switches)
            echo "$3: $(( (after - before) * 60 / $5 )) wakeups a minute (switches $before to $after) ($(ls /proc/$monitor/task | wc -l) threads)"
        ' wakeups "$here" "$run" "$mode" "$build" "$seconds" 2> "$run/session.log"
    )
done
