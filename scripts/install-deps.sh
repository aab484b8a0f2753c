#!/usr/bin/env bash
# Installs the Debian packages that Quenvor needs, and does nothing when they are there.
#   scripts/install-deps.sh            everything: the program, its package, the tests, the
#                                      benchmarks and the checks (`make test`)
#   scripts/install-deps.sh --program  only what building and running the program needs
#   scripts/install-deps.sh --package  the program and what `make package` needs
#   scripts/install-deps.sh --demo     the program and what `make demo` needs
# As root it runs apt-get, otherwise sudo apt-get; where there is no sudo it prints the one
# command to run as root and exits 1.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:---all}

program=(
    cmake ninja-build g++        # build
    pkg-config libcanberra-dev   # the low-charge alarm's sound
    qt6-base-dev                 # windows, dialogs, drawing, timers, D-Bus notifications
    fonts-liberation             # fonts with the metrics of the chart's Arial
    libfontconfig-dev            # the font configuration, loaded on a thread of its own at start-up
    libpng-dev                   # the program's pictures, decoded without Qt's format plugins
    xdg-utils                    # xdg-open, which opens the log in the desktop's editor
    libsqlite3-dev               # the battery history's database
    libudev-dev                  # the panel icon hears of a charger plugged in or out at once
    libsystemd-dev               # sd-bus, the charge-limit helper's system bus service and polkit client
)
package=(
    dpkg-dev file                # CPack's Debian package: dpkg-shlibdeps finds the dependencies
)
demo=(
    xvfb                         # a display for `make demo` and the end-to-end tests
    libxcb1-dev                  # the screenshot tool finds the monitor's own window
)
tests=(
    xauth                        # the end-to-end tests' displays (Xvfb: see demo)
    at-spi2-core python3-pyatspi dbus-x11  # the dialogs' end-to-end test reads them as a screen reader
    openbox xdotool x11-utils    # a window manager for the end-to-end tests, clicks, X geometry
    metacity                     # a window manager that honours the windows' hints (close box)
    qt6ct                        # a desktop's dark palette for the end-to-end test
    libgtest-dev libgmock-dev    # unit tests
    chromium tidy sqlite3        # the battery report in a real browser, validated; the history's rows
    libbenchmark-dev             # benchmarks in bench/
    clang-format                 # the formatting check of `make test`
    desktop-file-utils appstream # validating the desktop entry and the AppStream metadata
    lintian                      # checking the Debian package as Debian checks one
    groff-base                   # checking the manual pages
    locales                      # the de_DE locale's sources for the decimal-comma test
    dbus-daemon                  # a private session bus for the notification test, a private system
                                 # bus for the charge-limit helper's tests
    jq                           # the README's status bar line, run by a test
    python3-fusepy fuse3         # FUSE file systems: a battery whose attribute file stalls (the slow-battery
                                 # test), and the charge-limit helper's fake threshold driver
    clang libclang-rt-14-dev     # the libFuzzer targets of `make fuzz`
    clang-tidy                   # the bugprone and performance checks of `make test` (.clang-tidy)
    xfce4-panel                  # a real panel with a status tray (StatusNotifierItem and XEmbed) for the panel icon's tests
    umockdev gir1.2-umockdev-1.0 python3-gi  # udev devices and uevents of a fixture, for the icon's A/C change test
    python3-dbus                 # the panel icon's D-Bus test host; the charge-limit helper's test client
    imagemagick                  # screenshots of the panel (import); the Wayland test's pixels (convert)
    sway swaybg grim qt6-wayland # native Wayland's test: a headless compositor, its background, screenshots, Qt's plugin
    mutter                       # the native Wayland test under a second compositor, headless
    python3-dbusmock             # a mocked polkitd beside the charge-limit helper on a private system bus; UPower and a notification server for the charge limit's menu test; logind for the sleep drain's test
    libglib2.0-bin               # gdbus: the sleep drain's test sends logind's PrepareForSleep and lists its inhibitors
    polkitd                      # the real polkitd and pkaction list the installed charge-limit action
    libxml2-utils                # xmllint: the charge-limit polkit and bus policies against their DTDs
    systemd                      # systemd-analyze verify on the charge-limit helper's units
)

case $mode in
    --program) wanted=("${program[@]}") ;;
    --package) wanted=("${program[@]}" "${package[@]}") ;;
    --demo) wanted=("${program[@]}" "${demo[@]}") ;;
    --all) wanted=("${program[@]}" "${package[@]}" "${demo[@]}" "${tests[@]}") ;;
    *) echo "usage: scripts/install-deps.sh [--program | --package | --demo]" >&2; exit 64 ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
can_install() { [ ${#as_root[@]} -eq 0 ] || command -v sudo > /dev/null; }

missing=()
for p in "${wanted[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if ! can_install; then
        echo "install-deps: missing Debian packages; run this as root, then try again:" >&2
        echo "apt-get install --no-install-recommends ${missing[*]}"
        exit 1
    fi
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# promtool, which checks the metrics of `quenvor-status --openmetrics` in a test, comes
# from Debian's prometheus package. Installing that package would also set up and start a
# Prometheus server, so only promtool is taken out of it, into build-tools/.
if [ "$mode" = --all ]; then
    tools="$top/build-tools"
    if [ ! -x "$tools/promtool" ]; then
        echo "Fetching promtool from Debian's prometheus package into build-tools/"
        download=$(mktemp -d)
        trap 'rm -rf "$download"' EXIT
        chmod 755 "$download"  # apt fetches as its own user
        if ! (cd "$download" && apt-get download -q prometheus); then
            can_install || { echo "install-deps: cannot fetch prometheus: run apt-get update as root" >&2; exit 1; }
            "${as_root[@]}" apt-get update -q
            (cd "$download" && apt-get download -q prometheus)
        fi
        mkdir -p "$tools"
        dpkg-deb --fsys-tarfile "$download"/prometheus_*.deb |
            tar -x -O ./usr/bin/promtool > "$tools/promtool.part"
        chmod 755 "$tools/promtool.part"
        mv "$tools/promtool.part" "$tools/promtool"
    fi
fi
