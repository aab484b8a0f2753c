#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for SECONDS
# (default 30), seeded from tests/fuzz/corpus, the project's power_supply fixtures and the
# real machines' trees in ../shared/fixtures when they are there. Fails on any finding;
# the input that caused it is left in build-fuzz/findings/.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build="$top/build-fuzz"
jobs=$(nproc 2> /dev/null || echo 2)

command -v clang++ > /dev/null || { echo "fuzz: clang++ is not installed" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUENVOR_FUZZ=ON -DQUENVOR_WERROR=ON > /dev/null
cmake --build "$build" -j "$jobs"

# A supply folder as the supply reader's fuzz input: the uevent, then "@@name" and the
# contents of every other attribute file.
supply_input() {
    local folder=$1
    cat "$folder/uevent" 2> /dev/null || true
    for file in "$folder"/*; do
        [ -f "$file" ] && [ "$(basename "$file")" != uevent ] || continue
        printf '\n@@%s\n' "$(basename "$file")"
        head -c 4096 "$file"
    done
}

seeds="$build/seeds"
rm -rf "$seeds" "$build/findings"
mkdir -p "$build/findings"
for target in settings record supply; do
    mkdir -p "$seeds/$target"
    cp "$top/tests/fuzz/corpus/$target"/* "$seeds/$target/" 2> /dev/null || true
done
n=0
for tree in "$top/tests/fixtures/power_supply"/* "$top/../shared/fixtures/power_supply"/*; do
    for folder in "$tree"/*/; do
        [ -d "$folder" ] || continue
        n=$((n + 1))
        supply_input "$folder" > "$seeds/supply/fixture-$n"
    done
done

status=0
run() {
    local binary=$1 corpus=$2
    echo "fuzz: $binary for $seconds s"
    if ! (cd "$build/findings" && "$build/$binary" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "$seeds/$corpus" > "$build/$binary.log" 2>&1); then
        echo "fuzz: $binary found a fault:" >&2
        tail -n 40 "$build/$binary.log" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units' "$build/$binary.log" || true
    fi
}
run SettingsFileFuzz settings
run StatusRecordFuzz record
run SupplyReaderFuzz supply
exit $status
