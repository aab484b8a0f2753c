#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# A quick no-op when every package is already there; uses sudo only when not root.
set -euo pipefail

packages=(
    cmake ninja-build g++        # build
    pkg-config libcanberra-dev   # the low-charge alarm's sound
    qt6-base-dev                 # windows, dialogs, drawing and timers
    fonts-liberation             # fonts with the metrics of the chart's Arial
    xvfb xauth                   # a display for the window tests, `make run` and `make demo`
    libgtest-dev libgmock-dev    # unit tests
    libbenchmark-dev             # benchmarks in bench/
    clang-format                 # the formatting check of `make test`
    clang libclang-rt-14-dev     # the libFuzzer targets of `make fuzz`
)

missing=()
for p in "${packages[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
