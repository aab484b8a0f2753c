# Sourced by the end-to-end tests that run the real program on a fixture tree.
#
# skip_without TOOL...: exits with 77 (CTest's skip) naming the first tool that is not
# installed, or when this kernel has no /sys/class/power_supply for a fixture to stand in.
skip_without() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || { echo "skip: $tool is not installed"; exit 77; }
    done
    [ -d /sys/class/power_supply ] || { echo "skip: no /sys/class/power_supply"; exit 77; }
}

# in_private_mounts COMMAND...: runs COMMAND in a private mount namespace (as root), or in
# one inside a user namespace that maps the user to root; exits with 77 where neither can
# be made. Returns COMMAND's status.
in_private_mounts() {
    if [ "$(id -u)" -eq 0 ]; then
        unshare --mount true 2> /dev/null || { echo "skip: no mount namespaces"; exit 77; }
        unshare --mount "$@"
    else
        unshare --user --map-root-user --mount true 2> /dev/null ||
            { echo "skip: no user namespaces"; exit 77; }
        unshare --user --map-root-user --mount "$@"
    fi
}

# mount_fixture TREE: inside the namespace, TREE over /sys/class/power_supply and a fresh
# /dev/shm, so that neither the machine's batteries nor a monitor the user runs are seen.
mount_fixture() {
    mount --make-rprivate /
    mount --bind "$1" /sys/class/power_supply
    mount -t tmpfs -o mode=1777 tmpfs /dev/shm
}

# await_end PID TENTHS: waits up to TENTHS tenths of a second for the child process PID to
# end; sets END_STATUS to its exit status, or to "running" when it has not ended by then.
await_end() {
    END_STATUS=running
    for _ in $(seq "$2"); do kill -0 "$1" 2> /dev/null || break; sleep 0.1; done
    kill -0 "$1" 2> /dev/null && return 0
    END_STATUS=0
    wait "$1" || END_STATUS=$?
}
