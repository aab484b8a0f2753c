#!/usr/bin/env bash
# Shows the monitor at work on a machine without a battery: the real program, run from a
# folder of its own with settings, log and shared record in folders of its own (never the
# user's), reads a simulated laptop with two discharging packs. The simulated
# power_supply tree is mounted over /sys/class/power_supply in a private mount namespace,
# so nothing else on the machine sees it. Under Xvfb when there is no display. After a few
# samples it saves a screenshot of the monitor's own window (no other window of the
# display) to build/demo.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
. "$top/scripts/xvfb.sh"
demo="$build/demo"
samples=${DEMO_SAMPLES:-25}

if [ "${1:-}" != "--inside" ]; then
    [ -x "$build/quenvor" ] && [ -x "$build/quenvor-screengrab" ] ||
        { echo "demo: build first (make demo builds what it needs)" >&2; exit 1; }
    [ -d /sys/class/power_supply ] || {
        echo "demo: this kernel has no /sys/class/power_supply to stand in for" >&2
        exit 1
    }
    rm -rf "$demo"
    mkdir -p "$demo/install" "$demo/power_supply" "$demo/config/quenvor" "$demo/runtime"
    chmod 700 "$demo/runtime"
    cp "$build/quenvor" "$demo/install/"
    [ -f "$build/Quenvor.hlp" ] && cp "$build/Quenvor.hlp" "$demo/install/"
    export XDG_CONFIG_HOME="$demo/config" XDG_STATE_HOME="$demo/state"
    export XDG_RUNTIME_DIR="$demo/runtime"
    # Settings with a sample every second; every other value is the default. The record
    # is 284 bytes with a 0x0D before each 0x0A, 286 bytes here.
    {
        printf '\x00\x00\x80\x3f'                  # sampleTimeSec 1.0
        printf '\x0d\x0a\x00\x00\x00'              # flashThresholdPercent 10
        printf '\x00\x01\x00\x00'                  # autoLog 0, miniAlwaysOnTop 1
        printf '\x0d\x0a\x00'                      # soundLevelPercent 10
        head -c 256 /dev/zero                      # soundFile
        printf '\xbe\x00'                          # miniAlpha 190
        head -c 12 /dev/zero                       # position, start options
    } > "$demo/config/quenvor/qvconfig.dat"
    if [ "$(id -u)" -eq 0 ]; then
        exec unshare --mount "$0" --inside
    fi
    unshare --user --map-root-user --mount true 2> /dev/null || {
        echo "demo: needs a private mount namespace: run it as root, or allow user" \
            "namespaces (sysctl kernel.unprivileged_userns_clone=1)" >&2
        exit 1
    }
    exec unshare --user --map-root-user --mount "$0" --inside
fi

# Inside the private mount namespace from here on.
tree="$demo/power_supply"

# One supply's attributes, written as the kernel shows them: one file each and the uevent.
write_supply() {
    local name=$1
    shift
    mkdir -p "$tree/$name"
    local uevent="POWER_SUPPLY_NAME=$name"
    while [ $# -gt 0 ]; do
        printf '%s\n' "$2" > "$tree/$name/.$1" && mv "$tree/$name/.$1" "$tree/$name/$1"
        uevent+=$'\n'"POWER_SUPPLY_${1^^}=$2"
        shift 2
    done
    printf '%s\n' "$uevent" > "$tree/$name/.uevent" && mv "$tree/$name/.uevent" "$tree/$name/uevent"
}

# Two small packs that empty in under two minutes, so that a few samples show the curve
# falling: each drains at its reported power_now.
bat0_full=4000000 bat1_full=3000000      # µWh
bat0_power=144000000 bat1_power=108000000  # µW
bat0=$((bat0_full * 92 / 100)) bat1=$((bat1_full * 86 / 100))
write_supply AC type Mains online 0
simulate() {
    while true; do
        for pack in 0 1; do
            local full now power
            eval "full=\$bat${pack}_full now=\$bat${pack} power=\$bat${pack}_power"
            write_supply "BAT$pack" type Battery status Discharging present 1 technology Li-ion \
                manufacturer Quenvor model_name "DEMO-PACK-$pack" serial_number "00$pack" \
                voltage_min_design 11400000 voltage_now 11800000 energy_full_design "$full" \
                energy_full "$full" energy_now "$now" power_now "$power" \
                capacity $((now * 100 / full))
            now=$((now - power / 3600))  # one second at that power
            [ "$now" -lt 0 ] && now=0
            eval "bat${pack}=$now"
        done
        sleep 1
    done
}
simulate &
simulator=$!
sleep 0.2
mount --bind "$tree" /sys/class/power_supply

started_display=""
if [ -z "${DISPLAY:-}" ]; then
    start_xvfb "$demo/xvfb.log" || { echo "demo: Xvfb did not start" >&2; exit 1; }
    started_display=$XVFB_PID
fi

"$demo/install/quenvor" /R > "$demo/quenvor.log" 2>&1 &
monitor=$!
sleep $((samples + 1))
"$build/quenvor-screengrab" "$build/demo.png" --pid "$monitor"
echo "demo: saved $build/demo.png after $samples samples"
"$build/quenvor-status" | head -4 || true

if [ -n "$started_display" ]; then
    kill -TERM "$monitor"
    wait "$monitor" || true
    kill "$started_display" 2>/dev/null || true
else
    echo "demo: the monitor keeps running on your display; close it to end the demo"
    wait "$monitor" || true
fi
kill "$simulator" 2>/dev/null || true
