#!/usr/bin/env bash
# The real program in its real windows beside bare Qt 6 programs, under Xvfb, as `make bench`
# runs it after the benchmarks: start-up to the first mapped window and resident memory
# (the monitor beside a bare window of the main window's size), the processor time of
# sampling at 0.1 s in the main window (beside a bare window drawing the same chart with
# QPainter at the same rate), and of the mini monitor's 500 ms repaints (beside a bare
# window painting the same bars at that rate, when they change). Each also beside the
# least that gives the same result: a bare window showing a line of text (a window with
# text loads its fonts), and the bare windows reading the batteries the least way before
# each new picture (the program's pictures show the live charge), the chart's window also
# showing the sample count and the run time in value fields (the main window shows them
# anew as it samples). The batteries are the project's two-pack
# fixture, mounted over /sys/class/power_supply in a private mount namespace; settings, log
# and record live in a scratch folder; a private D-Bus session bus stands in for the
# desktop's. Prints each measure and its ratio.
#   BENCH_WINDOW_RUNS     start-up runs of each program (default 10)
#   BENCH_WINDOW_SECONDS  seconds of sampling measured (default 60: 600 ticks at 0.1 s)
#   BENCH_MINI_SECONDS    seconds of the mini monitor measured (default 60: 120 repaints)
#   BENCH_WINDOW_ROUNDS   rounds the seconds are shared out over, each program in turn in
#                         each round, so that a change in the machine's load meets all alike
#                         (default 3)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
. "$top/scripts/xvfb.sh"
runs=${BENCH_WINDOW_RUNS:-10}
seconds=${BENCH_WINDOW_SECONDS:-60}
miniSeconds=${BENCH_MINI_SECONDS:-60}
rounds=${BENCH_WINDOW_ROUNDS:-3}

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
# Start-up and memory, the three programs in turn run by run, so that a change in the
# machine's load meets all alike: every run's line kept. A client holds the display open
# meanwhile, as the one connection of a probe would: a server left without clients resets
# itself, which the next program's start would pay for.
xprop -root -spy > /dev/null 2>&1 &
holder=$!
: > "$scratch/real" > "$scratch/bare" > "$scratch/text"
for _ in $(seq "$runs"); do
    "$build/quenvor-window-probe" --runs 1 -- "$build/quenvor" 2> /dev/null |
        grep '^run' >> "$scratch/real"
    size=$(field window "$(head -1 "$scratch/real")")  # the bare windows take the same size
    "$build/quenvor-window-probe" --runs 1 -- "$build/quenvor-bare-window" "${size%x*}" \
        "${size#*x}" 2> /dev/null | grep '^run' >> "$scratch/bare"
    "$build/quenvor-window-probe" --runs 1 -- "$build/quenvor-bare-window" "${size%x*}" \
        "${size#*x}" text 2> /dev/null | grep '^run' >> "$scratch/text"
done
kill "$holder" 2> /dev/null || true
wait "$holder" 2> /dev/null || true
medianOf() {  # medianOf NAME FILE
    awk -v name="$1" '{ for (i = 1; i < NF; ++i) if ($i == name) print $(i + 1) }' "$2" |
        sort -g | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "-" }'
}
for what in real bare text; do
    printf -v "${what}Start" '%s' "$(medianOf startup_ms "$scratch/$what")"
    printf -v "${what}Rss" '%s' "$(medianOf rss_kb "$scratch/$what")"
done
echo "Start-up to the first mapped window (median of $runs), the main window $size:"
echo "  monitor $realStart ms   bare Qt window $bareStart ms   $(ratio "$realStart" "$bareStart") x" \
    "  bare window with text $textStart ms   $(ratio "$realStart" "$textStart") x"
echo "Resident memory a second after:"
echo "  monitor $realRss kB   bare Qt window $bareRss kB   $(ratio "$realRss" "$bareRss") x" \
    "  bare window with text $textRss kB   $(ratio "$realRss" "$textRss") x"

# Processor time (ms) of the programs in the arrays A, B, C and D over SECONDS each, in
# rounds: sets cpuA, cpuB, cpuC and cpuD.
measureFour() {
    local each
    each=$(awk -v s="$1" -v r="$rounds" 'BEGIN { printf "%.2f", s / r }')
    cpuA=0 cpuB=0 cpuC=0 cpuD=0
    for _ in $(seq "$rounds"); do
        cpuA=$(add "$cpuA" "$(cpuOf "$each" "${A[@]}")")
        cpuB=$(add "$cpuB" "$(cpuOf "$each" "${B[@]}")")
        cpuC=$(add "$cpuC" "$(cpuOf "$each" "${C[@]}")")
        cpuD=$(add "$cpuD" "$(cpuOf "$each" "${D[@]}")")
    done
}
cpuOf() {  # cpuOf SECONDS PROGRAM [ARG...], measured from SETTLE_MS after the start
    local seconds=$1
    shift
    field cpu_ms "$(probe --runs 1 --settle-ms "$settleMs" --cpu-seconds "$seconds" -- "$@")"
}
add() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a + b }'
}
# measureRow SECONDS FACTOR FORMAT: measureFour, then each time times FACTOR, printed with
# FORMAT, in realCost, bareCost, readCost and hereCost.
measureRow() {
    measureFour "$1"
    realCost=$(awk -v c="$cpuA" -v k="$2" -v f="$3" 'BEGIN { printf f, c * k }')
    bareCost=$(awk -v c="$cpuB" -v k="$2" -v f="$3" 'BEGIN { printf f, c * k }')
    readCost=$(awk -v c="$cpuC" -v k="$2" -v f="$3" 'BEGIN { printf f, c * k }')
    hereCost=$(awk -v c="$cpuD" -v k="$2" -v f="$3" 'BEGIN { printf f, c * k }')
}

# The chart control of the main window at its first size: 280 x 259 dialog units at 119, 7,
# 1.5 pixels to the unit with the dialog font of the main window.
settings '\xcd\xcc\xcc\x3d'  # 0.1 s
settleMs=2000
ticks=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 10 }')
A=("$build/quenvor" /R)
B=("$build/quenvor-bare-window" "${size%x*}" "${size#*x}" chart 178 10 420 388 100)
C=("${B[@]}" read)
D=("${B[@]}" read here)
measureRow "$seconds" "$(awk -v n="$ticks" 'BEGIN { print 1 / n }')" "%.3f"
echo "Processor time per tick at 0.1 s in the main window ($ticks ticks in $rounds rounds, all threads):"
echo "  monitor $realCost ms   bare Qt window drawing the chart $bareCost ms" \
    "  $(ratio "$realCost" "$bareCost") x   and reading the batteries beside the window," \
    "showing the count and run time $readCost ms  $(ratio "$realCost" "$readCost") x" \
    "  the same reading on the window thread $hereCost ms  $(ratio "$realCost" "$hereCost") x"

settings '\x00\x00\x16\x44'  # 600 s: the mini monitor's repaints alone
settleMs=20000  # as a mini monitor kept open: its half second has met the run clock's second
repaints=$(awk -v s="$miniSeconds" 'BEGIN { printf "%d", s * 2 }')
A=("$build/quenvor" /R /M)
B=("$build/quenvor-bare-window" 119 36 bars 500)  # the mini window of two packs
C=("${B[@]}" read)
D=("${B[@]}" read here)
measureRow "$miniSeconds" "$(awk -v s="$miniSeconds" 'BEGIN { print 60 / s }')" "%.1f"
echo "Processor time of the mini monitor per minute ($repaints repaints in $rounds rounds at 500 ms):"
echo "  monitor $realCost ms ($(awk -v c="$realCost" 'BEGIN { printf "%.2f", c / 600 }') % of a core)" \
    "  bare Qt window painting the same bars $bareCost ms   $(ratio "$realCost" "$bareCost") x" \
    "  and reading the batteries beside the window, the run clock going on" \
    "$readCost ms   $(ratio "$realCost" "$readCost") x" \
    "  the same reading on the window thread $hereCost ms   $(ratio "$realCost" "$hereCost") x"
