# Sourced by the scripts that run the monitor beside XFCE's panel.
#
# xfce_user_folders RUN: a user's own folders under RUN (home, configuration with the
# panel's layout, state, runtime) and exports them as HOME and the XDG variables; no
# session bus or session manager of the caller's is inherited. Call it in a subshell.
xfce_user_folders() {
    local run=$1
    mkdir -p "$run/home" "$run/config/xfce4/xfconf/xfce-perchannel-xml" "$run/state" "$run/runtime"
    chmod 700 "$run/runtime"
    cp "$(dirname "${BASH_SOURCE[0]}")/xfce4-panel.xml" "$run/config/xfce4/xfconf/xfce-perchannel-xml/"
    export HOME=$run/home XDG_CONFIG_HOME=$run/config XDG_STATE_HOME=$run/state
    export XDG_RUNTIME_DIR=$run/runtime
    unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
}
