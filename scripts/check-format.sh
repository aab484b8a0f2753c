#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it (one clang-format
# over every file; `make format` rewrites them).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' 2> /dev/null ||
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
[ "${#files[@]}" -gt 0 ] || exit 0
clang-format --style=file --dry-run --Werror "${files[@]}" || { echo "not formatted: run make format" >&2; exit 1; }
