#!/usr/bin/env bash
# The charge-limit helper's system files as installed (`cmake --install` into a temporary
# prefix): systemd-analyze verifies the three units; the D-Bus activation file names the
# helper's unit and runs as root; the polkit policy and the bus policy are valid against
# their DTDs; the bus policy lets others call the helper's methods but not own its name
# (where the test runs as root, to be another user); and, in a private mount namespace where the installed polkit actions stand in
# for the machine's, the real polkitd on a private system bus gives the action to
# `pkaction --action-id com.vantorel.quenvor.set-charge-limit --verbose` with its defaults.
# Usage: system-files.sh BUILD_DIR. Exit 77 when this machine cannot do it.
set -uo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/check-tree.sh"
. "$here/../e2e/private-mounts.sh"
. "$here/../e2e/private-system-bus.sh"
polkitd=/usr/lib/polkit-1/polkitd
action=com.vantorel.quenvor.set-charge-limit

if [ "${2:-}" = --inside ]; then
    # In the private mount namespace: the installed actions are the only ones polkit sees.
    work=$3
    mount --make-rprivate /
    mount --bind "$work/prefix/share/polkit-1/actions" /usr/share/polkit-1/actions
    start_private_system_bus "$work" || { echo "FAIL: the private system bus did not start"; exit 1; }
    bus=$PRIVATE_SYSTEM_BUS_PID
    "$polkitd" --no-debug > "$work/polkitd.log" 2>&1 &
    polkit=$!
    trap 'kill $polkit $bus 2> /dev/null' EXIT
    for _ in $(seq 100); do pkaction > /dev/null 2>&1 && break; sleep 0.1; done
    pkaction --action-id "$action" --verbose
    exit $?
fi

require_tools systemd-analyze xmllint dbus-daemon dbus-send setpriv pkaction
[ -x "$polkitd" ] || { echo "skip: no $polkitd (polkitd)"; exit 77; }
work=$(mktemp -d)
trap 'kill ${policy_daemon:-} ${helper:-} 2> /dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
    { echo "FAIL: cmake --install"; cat "$work/install.log"; exit 1; }
prefix=$work/prefix
bad=0

units=$prefix/lib/systemd/system
for unit in quenvor-charge-helper quenvor-charge-limits quenvor-charge-limits-resume; do
    report=$(systemd-analyze verify --man=no "$units/$unit.service" 2>&1) ||
        { echo "FAIL: systemd-analyze verify $unit.service: $report"; bad=1; }
    [ -z "$report" ] || { echo "FAIL: systemd-analyze verify $unit.service: $report"; bad=1; }
done
# The bus starts the helper as root, through its unit, whose bus name is the file's.
activation=$prefix/share/dbus-1/system-services/com.vantorel.Quenvor.ChargeLimit1.service
for line in Name=com.vantorel.Quenvor.ChargeLimit1 User=root \
    SystemdService=quenvor-charge-helper.service; do
    grep -q -x "$line" "$activation" || { echo "FAIL: the activation file lacks $line"; bad=1; }
done
grep -q -x BusName=com.vantorel.Quenvor.ChargeLimit1 "$units/quenvor-charge-helper.service" ||
    { echo "FAIL: the helper's unit does not wait for its bus name"; bad=1; }

report=$(xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd \
    "$prefix/share/polkit-1/actions/$action.policy" 2>&1) ||
    { echo "FAIL: the polkit policy: $report"; bad=1; }
report=$(xmllint --noout "$prefix/share/dbus-1/system.d/com.vantorel.Quenvor.ChargeLimit1.conf" 2>&1) ||
    { echo "FAIL: the bus policy: $report"; bad=1; }

# The installed bus policy on a bus that, as the system bus does, denies what no policy
# allows: root's helper owns the name, anyone else may call its methods and introspect it,
# and nobody else may own the name or call anything else of it.
cat > "$work/policy-bus.conf" << CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/policy_bus_socket</listen>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
  </policy>
  <include>$prefix/share/dbus-1/system.d/com.vantorel.Quenvor.ChargeLimit1.conf</include>
</busconfig>
CONF
if [ "$(id -u)" -eq 0 ]; then
    policy_bus=unix:path=$work/policy_bus_socket
    dbus-daemon --nofork --nopidfile --config-file="$work/policy-bus.conf" 2> "$work/policy-bus.log" &
    policy_daemon=$!
    for _ in $(seq 50); do [ -S "$work/policy_bus_socket" ] && break; sleep 0.1; done
    mkdir "$work/state"
    DBUS_SYSTEM_BUS_ADDRESS=$policy_bus "$prefix/libexec/quenvor/quenvor-charge-helper" \
        --power-supply-root "$here/../fixtures/power_supply/two-batteries-discharging" \
        --state-folder "$work/state" 2> "$work/helper.log" &
    helper=$!
    as_nobody() {
        setpriv --reuid=65534 --regid=65534 --clear-groups dbus-send --bus="$policy_bus" \
            --print-reply "$@" 2>&1
    }
    for _ in $(seq 50); do
        as_nobody --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:com.vantorel.Quenvor.ChargeLimit1 |
            grep -q 'boolean true' && break
        sleep 0.1
    done
    helper_call() {
        as_nobody --dest=com.vantorel.Quenvor.ChargeLimit1 /com/vantorel/Quenvor/ChargeLimit1 "$@"
    }
    answer=$(helper_call com.vantorel.Quenvor.ChargeLimit1.GetLimits)
    [[ $answer == *"method return"* ]] || { echo "FAIL: another user's GetLimits: $answer"; bad=1; }
    answer=$(helper_call com.vantorel.Quenvor.ChargeLimit1.ClearLimit string:BAT0)
    [[ $answer == *"Error.NotAuthorized"* ]] ||
        { echo "FAIL: another user's ClearLimit did not reach the helper: $answer"; bad=1; }
    answer=$(helper_call org.freedesktop.DBus.Introspectable.Introspect)
    [[ $answer == *"SetLimit"* ]] || { echo "FAIL: another user's Introspect: $answer"; bad=1; }
    answer=$(helper_call com.vantorel.Quenvor.ChargeLimit1.Unlisted)
    [[ $answer == *"AccessDenied"* ]] || { echo "FAIL: an unlisted method was let through: $answer"; bad=1; }
    answer=$(as_nobody --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.RequestName \
        string:com.vantorel.Quenvor.ChargeLimit1 uint32:0)
    [[ $answer == *"AccessDenied"* ]] || { echo "FAIL: another user may own the name: $answer"; bad=1; }
    kill "$policy_daemon"
    wait "$helper" 2> /dev/null
    [ -z "$(ls -A "$work/state")" ] || { echo "FAIL: the calls changed the state folder"; bad=1; }
fi

listed=$(in_private_mounts "$0" "$build" --inside "$work" 2>&1)
code=$?
[ "$code" -eq 77 ] && { echo "$listed"; exit 77; }
expected="$action:
  description:       Change a battery's charge limit
  message:           Authentication is required to change the level at which the battery stops charging.
  vendor:            Vantorel Systems
  vendor_url:        https://quenvor.vantorel.example
  icon:              com.vantorel.quenvor
  implicit any:      no
  implicit inactive: no
  implicit active:   auth_admin_keep"
[ "$code" -eq 0 ] && [ "$(sed '/^$/d' <<< "$listed")" = "$expected" ] ||
    { echo "FAIL: pkaction on the installed policy (status $code):"; echo "$listed";
      cat "$work/polkitd.log" "$work/system-bus.log" 2> /dev/null; bad=1; }
[ "$bad" -eq 0 ] && echo "system files: the units verify, the policies are valid," \
    "and polkitd lists $action with allow_active auth_admin_keep"
exit $bad
