#!/usr/bin/env bash
# Fails when the code's layers point the wrong way: the engine (battery/, monitor/,
# storage/) including the window layer (app/, mini/, dialogs/), or a Qt or OS header
# outside the platform stand-ins, the start-up wiring, the tests and the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
up=$(git grep -n -E '#include "(app|mini|dialogs)/' -- battery monitor storage || true)
if [ -n "$up" ]; then
    echo "The engine includes the window layer (reach it through monitor/DisplayHooks.h):"
    echo "$up"
    status=1
fi
platform=$(git grep -n -E '#include *<(Q[A-Za-z]+|sys/|canberra|fcntl|unistd)' -- '*.cpp' '*.h' |
    grep -v -E '^(platform/(qt|linux|sqlite)/|tests/|bench/|app/main\.cpp:)' || true)
if [ -n "$platform" ]; then
    echo "Qt and OS headers belong in platform/qt, platform/linux and app/main.cpp:"
    echo "$platform"
    status=1
fi
exit $status
