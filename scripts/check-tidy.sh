#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the system's own sources (not the
# tests, the benchmarks or generated files), through the compile database of the clang
# build. Fails on any finding.
# Usage: scripts/check-tidy.sh BUILD_FOLDER [JOBS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?the clang build folder}
jobs=${2:-$(nproc 2> /dev/null || echo 2)}
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json" >&2; exit 1; }
folders='app|battery|dialogs|history|mini|monitor|panel|platform|resources|storage|tools'
run-clang-tidy -quiet -p "$build" -j "$jobs" "^$top/($folders)/.*\\.cpp\$" > "$build/tidy.log" 2>&1 ||
    status=$?
sed 's/\x1b\[[0-9;]*m//g' "$build/tidy.log" | grep -E '(warning|error):' | sort -u || true
if [ "${status:-0}" -ne 0 ]; then
    echo "tidy: findings above (the whole output is in $build/tidy.log)" >&2
    exit 1
fi
