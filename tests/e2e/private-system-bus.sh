# A system bus of the test's own, which lets everyone own and call everything: sourced by the
# end-to-end tests that run system services beside the program (logind, polkit, the
# charge-limit helper).
# start_private_system_bus FOLDER: writes FOLDER/system.conf, starts dbus-daemon on
# FOLDER/system_bus_socket (its log FOLDER/system-bus.log), exports DBUS_SYSTEM_BUS_ADDRESS,
# sets PRIVATE_SYSTEM_BUS_PID and waits for the socket; 1 when it does not come.
start_private_system_bus() {
    local folder=$1
    cat > "$folder/system.conf" << CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$folder/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$folder/system.conf" --nofork > "$folder/system-bus.log" 2>&1 &
    PRIVATE_SYSTEM_BUS_PID=$!
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$folder/system_bus_socket"
    for _ in $(seq 50); do
        [ -S "$folder/system_bus_socket" ] && return 0
        sleep 0.1
    done
    return 1
}
