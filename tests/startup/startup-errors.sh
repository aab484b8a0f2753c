#!/usr/bin/env bash
# The monitor's start as a user meets it from a terminal: --help and --version print and
# end without a display, and every display that cannot be had ends the program with one
# line on standard error and status 1, never Qt's abort.
# Usage: startup-errors.sh QUENVOR_BINARY
set -uo pipefail
quenvor=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A display number that no server serves.
free=""
for n in $(seq 173 299); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { free=":$n"; break; }
done

# expect NAME CODE STDOUT-PATTERN STDERR-PATTERN ENV... -- ARGS...
expect() {
    local name=$1 code=$2 out_pattern=$3 err_pattern=$4
    shift 4
    local vars=()
    while [ "$1" != "--" ]; do vars+=("$1"); shift; done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR \
        HOME="$work" "${vars[@]}" timeout 20 "$quenvor" "$@" \
        > "$work/out" 2> "$work/err" < /dev/null
    local got=$?
    local out err lines
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    lines=$(wc -l < "$work/err")
    local bad=""
    [ "$got" -eq "$code" ] || bad+=" exit $got, not $code;"
    [[ "$out" =~ $out_pattern ]] || bad+=" standard output does not match /$out_pattern/;"
    [[ "$err" =~ $err_pattern ]] || bad+=" standard error does not match /$err_pattern/;"
    if [ "$code" -ne 0 ] && [ "$lines" -ne 1 ]; then
        bad+=" $lines lines on standard error, not one;"
    fi
    [[ "$err" == *Reinstalling* || "$err" == *Aborted* ]] && bad+=" Qt's abort message;"
    if [ -n "$bad" ]; then
        echo "FAIL $name:$bad"
        echo "--- stdout:"; echo "$out"
        echo "--- stderr:"; echo "$err"
        failed=1
    else
        echo "ok   $name: ${err:-${out%%$'\n'*}}"
    fi
}

expect "help without a display" 0 '^Usage: quenvor \[/R\] \[/M\]' '^$' -- --help
expect "version without a display" 0 '^quenvor [0-9.]+ \(build [0-9]+\)' '^$' -- /R --version
expect "no display at all" 1 '^$' '^quenvor: no display .*DISPLAY is not set' -- /R
expect "only a Wayland display" 1 '^$' \
    '^quenvor: this Wayland session .*X11 or XWayland, or natively with QT_QPA_PLATFORM=wayland' \
    WAYLAND_DISPLAY=wayland-0 -- /R
expect "a display nobody answers on" 1 '^$' "^quenvor: cannot open the X11 display \"$free\"" \
    DISPLAY="$free" -- /R
expect "a display name that is no name" 1 '^$' '^quenvor: cannot open the X11 display "nowhere"' \
    DISPLAY=nowhere -- --unknown-option
expect "a Qt platform chosen by the user that cannot start" 1 '^$' \
    '^quenvor: the Qt platform "no-such-platform" .*cannot be started' \
    QT_QPA_PLATFORM=no-such-platform DISPLAY="$free" --
expect "a -platform argument that cannot start" 1 '^$' \
    '^quenvor: the Qt platform "no-such-platform" .*cannot be started' -- -platform no-such-platform
exit $failed
