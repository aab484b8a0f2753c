# Sourced by scripts that need a display of their own.
#
# start_xvfb FIRST LAST LOG [OPTION...]: starts Xvfb on the first free display number from
# FIRST to LAST, logging to LOG, with the server options given, waits until it accepts
# clients, exports DISPLAY and sets XVFB_PID. Returns non-zero when no number is free or the
# server does not come up.
start_xvfb() {
    local first=$1 last=$2 log=$3 n display=""
    shift 3
    for n in $(seq "$first" "$last"); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
    done
    [ -n "$display" ] || return 1
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp "$@" > "$log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=$display
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X${display#:}" ] && return 0
        sleep 0.1
    done
    return 1
}
