# Sourced by scripts that need a display of their own.
#
# start_xvfb LOG [OPTION...]: starts Xvfb on a free display number, logging to LOG, with
# the server options given, waits until it accepts clients, exports DISPLAY and sets
# XVFB_PID. The server picks the number itself (-displayfd) under its own lock file, so
# scripts that start at the same moment never share a display. Returns non-zero when the
# server does not come up.
start_xvfb() {
    local log=$1 number="" numberFile
    shift
    numberFile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3> "$numberFile" > "$log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        number=$(tr -d '[:space:]' < "$numberFile")
        [ -n "$number" ] && break
        kill -0 "$XVFB_PID" 2> /dev/null || break
        sleep 0.1
    done
    rm -f "$numberFile"
    [ -n "$number" ] || return 1
    export DISPLAY=":$number"
}
