#!/usr/bin/env bash
# The real program in its real windows beside bare Qt 6 programs, under Xvfb, as `make bench`
# runs it after the benchmarks: start-up to the first mapped window and resident memory
# (the monitor beside a bare window of the main window's size), the processor time of
# sampling at 0.1 s in the main window (beside a bare window drawing the same chart with
# QPainter at the same rate), and of the mini monitor's 500 ms repaints (beside a bare
# window painting two bars at that rate). Each also beside the least that gives the same
# result: a bare window showing a line of text (a window with text loads its fonts), and
# the bare windows reading the batteries the least way before each new picture (the
# program's pictures show the live charge). The batteries are the project's two-pack
# fixture, mounted over /sys/class/power_supply in a private mount namespace; settings, log
# and record live in a scratch folder; a private D-Bus session bus stands in for the
# desktop's. Prints each measure and its ratio.
#   BENCH_WINDOW_RUNS     start-up runs of each program (default 10)
#   BENCH_WINDOW_SECONDS  seconds of sampling measured (default 60: 600 ticks at 0.1 s)
#   BENCH_MINI_SECONDS    seconds of the mini monitor measured (default 60: 120 repaints)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
. "$top/scripts/xvfb.sh"
runs=${BENCH_WINDOW_RUNS:-10}
seconds=${BENCH_WINDOW_SECONDS:-60}
miniSeconds=${BENCH_MINI_SECONDS:-60}

if [ "${1:-}" != "--inside" ]; then
    for program in quenvor quenvor-window-probe quenvor-bare-window; do
        [ -x "$build/$program" ] || { echo "bench-windows: build first ($program)" >&2; exit 1; }
    done
    [ -d /sys/class/power_supply ] || {
        echo "bench-windows: this kernel has no /sys/class/power_supply to stand in for" >&2
        exit 1
    }
    BENCH_SCRATCH=$(mktemp -d /tmp/quenvor-bench-windows-XXXXXX)
    export BENCH_SCRATCH
    trap 'rm -rf "$BENCH_SCRATCH"' EXIT
    if [ "$(id -u)" -eq 0 ]; then
        unshare --mount "$0" --inside
    else
        unshare --user --map-root-user --mount "$0" --inside
    fi
    exit
fi

# Inside the private mount namespace from here on.
scratch=$BENCH_SCRATCH
mkdir -p "$scratch/tree" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cp -r "$top/tests/fixtures/power_supply/two-batteries-discharging/." "$scratch/tree/"
mount --bind "$scratch/tree" /sys/class/power_supply
export XDG_RUNTIME_DIR="$scratch/runtime"
start_xvfb "$scratch/xvfb.log" || { echo "bench-windows: Xvfb did not start" >&2; exit 1; }
trap 'kill "$XVFB_PID" 2> /dev/null || true' EXIT
DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 \
    --print-pid=3 3> "$scratch/bus.pid" | head -1)
export DBUS_SESSION_BUS_ADDRESS
trap 'kill "$XVFB_PID" "$(cat "$scratch/bus.pid")" 2> /dev/null || true' EXIT

# Settings with the sample interval given in its four bytes (a little-endian float); the
# rest as the defaults. The record is 284 bytes with a 0x0D before each 0x0A.
settings() {
    rm -rf "$scratch/config" "$scratch/state"
    mkdir -p "$scratch/config/quenvor"
    {
        printf "$1"
        printf '\x0d\x0a\x00\x00\x00\x00\x01\x00\x00\x0d\x0a\x00'
        head -c 256 /dev/zero
        printf '\xbe\x00'
        head -c 12 /dev/zero
    } > "$scratch/config/quenvor/qvconfig.dat"
    export XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state"
}

probe() {
    "$build/quenvor-window-probe" "$@" 2> /dev/null | tail -1
}
field() {  # field NAME LINE
    local line=$2
    line=${line#*"$1 "}
    echo "${line%% *}"
}
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
}

settings '\x00\x00\x20\x41'  # 10 s, the default
real=$(probe --runs "$runs" -- "$build/quenvor")
size=$(field window "$real")
bare=$(probe --runs "$runs" -- "$build/quenvor-bare-window" "${size%x*}" "${size#*x}")
text=$(probe --runs "$runs" -- "$build/quenvor-bare-window" "${size%x*}" "${size#*x}" text)
echo "Start-up to the first mapped window (median of $runs), the main window $size:"
echo "  monitor $(field startup_ms "$real") ms   bare Qt window $(field startup_ms "$bare") ms" \
    "  $(ratio "$(field startup_ms "$real")" "$(field startup_ms "$bare")") x" \
    "  bare window with text $(field startup_ms "$text") ms" \
    "  $(ratio "$(field startup_ms "$real")" "$(field startup_ms "$text")") x"
echo "Resident memory a second after:"
echo "  monitor $(field rss_kb "$real") kB   bare Qt window $(field rss_kb "$bare") kB" \
    "  $(ratio "$(field rss_kb "$real")" "$(field rss_kb "$bare")") x" \
    "  bare window with text $(field rss_kb "$text") kB" \
    "  $(ratio "$(field rss_kb "$real")" "$(field rss_kb "$text")") x"

# The chart control of the main window at its first size: 280 x 259 dialog units at 119, 7,
# 1.5 pixels to the unit with the dialog font of the main window.
settings '\xcd\xcc\xcc\x3d'  # 0.1 s
ticks=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 10 }')
real=$(probe --runs 1 --settle-ms 2000 --cpu-seconds "$seconds" -- "$build/quenvor" /R)
bare=$(probe --runs 1 --settle-ms 2000 --cpu-seconds "$seconds" -- \
    "$build/quenvor-bare-window" "${size%x*}" "${size#*x}" chart 178 10 420 388 100)
reading=$(probe --runs 1 --settle-ms 2000 --cpu-seconds "$seconds" -- \
    "$build/quenvor-bare-window" "${size%x*}" "${size#*x}" chart 178 10 420 388 100 read)
perTick() { awk -v c="$(field cpu_ms "$1")" -v n="$ticks" 'BEGIN { printf "%.3f", c / n }'; }
realTick=$(perTick "$real")
bareTick=$(perTick "$bare")
readTick=$(perTick "$reading")
echo "Processor time per tick at 0.1 s in the main window ($ticks ticks, all threads):"
echo "  monitor $realTick ms   bare Qt window drawing the chart $bareTick ms" \
    "  $(ratio "$realTick" "$bareTick") x   and reading the batteries $readTick ms" \
    "  $(ratio "$realTick" "$readTick") x"

settings '\x00\x00\x16\x44'  # 600 s: the mini monitor's repaints alone
repaints=$(awk -v s="$miniSeconds" 'BEGIN { printf "%d", s * 2 }')
real=$(probe --runs 1 --settle-ms 2000 --cpu-seconds "$miniSeconds" -- "$build/quenvor" /R /M)
bare=$(probe --runs 1 --settle-ms 2000 --cpu-seconds "$miniSeconds" -- \
    "$build/quenvor-bare-window" 119 72 bars 500)
reading=$(probe --runs 1 --settle-ms 2000 --cpu-seconds "$miniSeconds" -- \
    "$build/quenvor-bare-window" 119 72 bars 500 read)
perMinute() { awk -v c="$(field cpu_ms "$1")" -v s="$miniSeconds" 'BEGIN { printf "%.1f", c * 60 / s }'; }
realMini=$(perMinute "$real")
bareMini=$(perMinute "$bare")
readMini=$(perMinute "$reading")
echo "Processor time of the mini monitor per minute ($repaints repaints at 500 ms):"
echo "  monitor $realMini ms ($(awk -v c="$realMini" 'BEGIN { printf "%.2f", c / 600 }') % of a core)" \
    "  bare Qt window painting two bars $bareMini ms   $(ratio "$realMini" "$bareMini") x" \
    "  and reading the batteries $readMini ms   $(ratio "$realMini" "$readMini") x"
