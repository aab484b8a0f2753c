#!/usr/bin/python3
"""The charge-limit helper as the program meets it: started by a private system bus (a
dbus-daemon with a configuration of its own, which also reads the bus policy that the
package installs) from an activation file naming the helper's test option, beside
python-dbusmock's polkitd, against fake-charge-driver.py's power_supply class (a FUSE file
system that refuses a start at or above the end and rounds as the drivers do). The client
is python3-dbus; --apply is run as boot, udev and resume run it.

Usage: helper-bus-test.py HELPER SOURCE_DIR
Exit 77 where FUSE or a needed program is missing.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

try:
    import dbus
except ImportError:
    print("skip: python3-dbus is not installed (scripts/install-deps.sh installs it)")
    sys.exit(77)

NAME = "com.vantorel.Quenvor.ChargeLimit1"
PATH = "/com/vantorel/Quenvor/ChargeLimit1"
IFACE = NAME
ERROR = NAME + ".Error."
ACTION = "com.vantorel.quenvor.set-charge-limit"
POLKIT = ("org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority")
MOCK = "org.freedesktop.DBus.Mock"
START = "charge_control_start_threshold"
END = "charge_control_end_threshold"
NOT_AUTHORISED = "Not authorised to change the charge limit."

# The class: a ThinkPad-like battery; one whose firmware takes steps of 5 and whose model
# name holds a tab and serial a backslash; one with only an end and Dell's charge types;
# one whose thresholds fail with ENODATA; a mouse's battery; the charger.
LAYOUT = {
    "BAT0": {"type": "Battery", "manufacturer": "SMP", "model_name": "5B10W13930",
             "serial_number": "1234", START: "0", END: "100",
             "charge_behaviour": "[auto] inhibit-charge force-discharge"},
    "BAT1": {"type": "Battery", "scope": "System", "manufacturer": "LGC",
             "model_name": "L20M3P71\tA", "serial_number": "56\\78", START: "0", END: "100",
             "_step": 5},
    "BAT2": {"type": "Battery", "manufacturer": "BYD", "model_name": "DELL 1VX1H",
             "serial_number": "9", END: "100", "charge_types": "Fast [Standard] Custom"},
    "BAT3": {"type": "Battery", "manufacturer": "ASUS", "model_name": "A32",
             "serial_number": "7", START: "0", END: "100", "_enodata": True},
    "hidpp_battery_0": {"type": "Battery", "scope": "Device", "manufacturer": "Logitech",
                        "model_name": "MX", "serial_number": "5", START: "0", END: "100"},
    "AC": {"type": "Mains", "online": "1", START: "0", END: "100"},
}


class Rig:
    """The bus, polkit, the fake class and the helper's folders, for every case."""

    def __init__(self, helper, source):
        try:
            self._start(helper, source)
        except BaseException:
            print(self.logs())
            self.close()
            raise

    def _start(self, helper, source):
        self.helper = helper
        self.work = tempfile.mkdtemp(prefix="charge-helper-")
        os.chmod(self.work, 0o755)
        self.mount = os.path.join(self.work, "mnt")
        self.root = os.path.join(self.mount, "class", "power_supply")
        self.state = os.path.join(self.work, "state")
        self.writes = os.path.join(self.work, "writes.log")
        self.processes = []
        os.mkdir(self.mount)
        layout = os.path.join(self.work, "layout.json")
        with open(layout, "w") as f:
            json.dump(LAYOUT, f)
        here = os.path.dirname(os.path.abspath(__file__))
        self._spawn("fuse", [os.path.join(here, "fake-charge-driver.py"), self.mount, layout,
                             self.writes])
        self._wait(lambda: os.path.exists(os.path.join(self.mount, "control")), "the FUSE tree")

        services = os.path.join(self.work, "services")
        os.mkdir(services)
        with open(os.path.join(services, NAME + ".service"), "w") as f:
            f.write("[D-BUS Service]\nName=%s\nExec=%s --power-supply-root %s --state-folder %s\n"
                    "User=root\n" % (NAME, helper, self.root, self.state))
        socket = os.path.join(self.work, "system_bus_socket")
        self.address = "unix:path=" + socket
        with open(os.path.join(self.work, "bus.conf"), "w") as f:
            f.write("""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>%s</listen>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
  <include>%s</include>
</busconfig>
""" % (self.address, services,
       os.path.join(source, "packaging/charge-helper/com.vantorel.Quenvor.ChargeLimit1.conf")))
        os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = self.address
        self._spawn("dbus-daemon", ["dbus-daemon", "--nofork", "--nopidfile",
                                    "--config-file=" + os.path.join(self.work, "bus.conf")])
        self._wait(lambda: os.path.exists(socket), "the bus")
        self._spawn("polkitd", ["/usr/bin/python3", "-m", "dbusmock", "--system",
                                "--template", "polkitd"])
        self.bus = dbus.bus.BusConnection(self.address)
        self._wait(lambda: self.bus.name_has_owner(POLKIT[0]), "the mocked polkitd")
        self.polkit = dbus.Interface(self.bus.get_object(*POLKIT), MOCK)

    @property
    def helperObject(self):
        """The helper by its bus name, as the program calls it: started when not running."""
        return self.bus.get_object(NAME, PATH)

    def _spawn(self, name, command):
        log = open(os.path.join(self.work, name + ".log"), "w")
        self.processes.append((name, subprocess.Popen(command, stdout=log, stderr=log)))

    def _wait(self, ready, what):
        for _ in range(200):
            if ready():
                return
            time.sleep(0.05)
        raise RuntimeError("%s did not start: %s" % (what, self.logs()))

    def logs(self):
        text = ""
        for name, _ in getattr(self, "processes", []):
            with open(os.path.join(self.work, name + ".log")) as f:
                text += "--- %s:\n%s" % (name, f.read())
        return text

    def close(self):
        """Ends everything; returns what the sanitizers reported of the bus-started helper,
        which ends when its bus does, writing to the bus's log."""
        helper = None
        try:
            daemon = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
            helper = int(daemon.GetConnectionUnixProcessID(NAME,
                                                           dbus_interface="org.freedesktop.DBus"))
        except (AttributeError, dbus.exceptions.DBusException):
            pass  # not started, or already ended
        for _, process in reversed(getattr(self, "processes", [])):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        for _ in range(200):
            if helper is None or not os.path.exists("/proc/%d" % helper):
                break
            time.sleep(0.05)
        report = ""
        if os.path.exists(os.path.join(self.work, "dbus-daemon.log")):
            with open(os.path.join(self.work, "dbus-daemon.log")) as f:
                report = "".join(line for line in f
                                 if "Sanitizer" in line or "runtime error" in line)
        subprocess.call(["fusermount3", "-u", "-z", self.mount], stderr=subprocess.DEVNULL)
        shutil.rmtree(self.work, ignore_errors=True)
        return report

    # Each case starts from the layout, no saved limit, polkit allowing the action.
    def reset(self):
        self.control("reset")
        shutil.rmtree(self.state, ignore_errors=True)
        open(self.writes, "w").close()
        self.polkit.Reset()
        self.polkit.ClearCalls()
        self.polkit.SetAllowed([ACTION])

    def control(self, command):
        with open(os.path.join(self.mount, "control"), "w") as f:
            f.write(command)

    def call(self, method, *args):
        """The helper's answer: the reply's values, or (error name, message)."""
        typed = [dbus.UInt32(a) if isinstance(a, int) else a for a in args]
        try:
            return tuple(getattr(self.helperObject, method)(*typed, dbus_interface=IFACE,
                                                            timeout=30))
        except dbus.exceptions.DBusException as error:
            return (error.get_dbus_name(), error.get_dbus_message())

    def limits(self):
        return {str(b[0]): (bool(b[1]), int(b[2]), int(b[3]), bool(b[4]))
                for b in self.helperObject.GetLimits(dbus_interface=IFACE, timeout=30)}

    def attribute(self, battery, attribute):
        with open(os.path.join(self.root, battery, attribute)) as f:
            return f.read().strip()

    def thresholds(self, battery):
        start = self.attribute(battery, START) if START in LAYOUT[battery] else "0"
        return int(start), int(self.attribute(battery, END))

    def written(self):
        with open(self.writes) as f:
            return [line.split() for line in f if line.strip()]

    def saved(self):
        try:
            with open(os.path.join(self.state, "charge-limits")) as f:
                return [line.rstrip("\n") for line in f if not line.startswith("#")]
        except FileNotFoundError:
            return []

    def apply(self, *options):
        run = subprocess.run([self.helper, "--apply", *options, "--power-supply-root", self.root,
                              "--state-folder", self.state], capture_output=True, text=True,
                             timeout=30)
        return run.returncode, run.stderr

    def snapshot(self):
        """Every byte of the class and of the helper's folders, with the folders' modes."""
        seen = {}
        for top in (self.root, self.state):
            for folder, _, files in os.walk(top):
                seen[folder] = oct(os.stat(folder).st_mode)
                for name in files:
                    path = os.path.join(folder, name)
                    try:
                        with open(path, "rb") as f:
                            seen[path] = (oct(os.stat(path).st_mode), f.read())
                    except OSError as error:
                        seen[path] = error.errno
        return seen


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def equal(got, wanted, what):
    expect(got == wanted, "%s: got %r, wanted %r" % (what, got, wanted))


# --- cases -------------------------------------------------------------------------------

def reading_needs_no_authorisation_and_lists_system_batteries_only(rig):
    rig.polkit.SetAllowed([])
    equal(rig.limits(), {"BAT0": (True, 0, 100, False), "BAT1": (True, 0, 100, False),
                         "BAT2": (True, 0, 100, False), "BAT3": (False, 0, 100, False)},
          "GetLimits")
    equal(list(rig.polkit.GetMethodCalls("CheckAuthorization")), [], "polkit calls for a read")


def set_limit_writes_start_first_from_off_and_saves_the_read_back(rig):
    equal(rig.call("SetLimit", "BAT0", 60, 80), (60, 80), "SetLimit")
    equal(rig.written(), [["BAT0", START, "60", "ok"], ["BAT0", END, "80", "ok"]], "writes")
    equal(rig.thresholds("BAT0"), (60, 80), "sysfs")
    equal(rig.saved(), ["limit\tSMP\t5B10W13930\t1234\t60\t80"], "saved")
    equal(rig.limits()["BAT0"], (True, 60, 80, True), "GetLimits")
    mode = os.stat(os.path.join(rig.state, "charge-limits")).st_mode & 0o777
    equal((oct(mode), oct(os.stat(rig.state).st_mode & 0o777)), ("0o644", "0o755"), "modes")


def each_write_order_keeps_start_below_end(rig):
    # Up past the end in effect: the end goes first; back down: the start goes first. The
    # fake refuses any step that would put the start at or above the end.
    for start, end, first in ((60, 80, START), (85, 95, END), (10, 20, START), (20, 30, END)):
        open(rig.writes, "w").close()
        equal(rig.call("SetLimit", "BAT0", start, end), (start, end), "SetLimit %d-%d" % (start, end))
        equal([w[1] for w in rig.written()], [first, END if first == START else START],
              "the order for %d-%d" % (start, end))
        expect(all(w[3] == "ok" for w in rig.written()), "a refused write: %r" % rig.written())


def the_firmware_rounding_is_what_comes_back_and_is_saved(rig):
    equal(rig.call("SetLimit", "BAT1", 62, 83), (60, 85), "SetLimit on steps of 5")
    equal(rig.saved(), ["limit\tLGC\tL20M3P71\\tA\t56\\\\78\t60\t85"], "saved, escaped")


def a_battery_with_only_an_end_takes_the_end_and_the_custom_type(rig):
    equal(rig.call("SetLimit", "BAT2", 40, 80), (0, 80), "SetLimit")
    equal(rig.written(), [["BAT2", END, "80", "ok"], ["BAT2", "charge_types", "Custom", "ok"]],
          "writes")
    equal(rig.attribute("BAT2", "charge_types"), "Fast Standard [Custom]", "charge_types")
    equal(rig.call("ClearLimit", "BAT2"), (0, 100), "ClearLimit")
    equal(rig.attribute("BAT2", "charge_types"), "Fast [Standard] Custom", "charge_types after")
    equal(rig.saved(), [], "saved after ClearLimit")


def polkit_is_asked_for_the_callers_bus_name(rig):
    rig.call("SetLimit", "BAT0", 60, 80)
    calls = rig.polkit.GetMethodCalls("CheckAuthorization")
    equal(len(calls), 1, "CheckAuthorization calls")
    subject, action, details, flags, _ = calls[0][1]
    equal((str(subject[0]), {str(k): str(v) for k, v in subject[1].items()}),
          ("system-bus-name", {"name": rig.bus.get_unique_name()}), "the subject")
    equal((str(action), dict(details), int(flags)), (ACTION, {}, 1), "action, details, flags")


def refused(rig, method, args, error, message, prepare=None):
    """A refusal: the error and sentence, and every byte of sysfs and the state as before."""
    rig.call("SetLimit", "BAT0", 60, 80)  # a saved limit that must stay
    rig.call("ChargeFullOnce", "BAT1")    # and a marker
    if prepare:
        prepare(rig)
    before = rig.snapshot()
    open(rig.writes, "w").close()
    equal(rig.call(method, *args), (ERROR + error, message), "%s%r" % (method, args))
    equal(rig.written(), [], "writes after the refusal")
    equal(rig.snapshot(), before, "sysfs and the state folder after the refusal")


def unknown_action(rig):
    rig.polkit.SetAllowed(["org.example.other-action"])


def polkit_fails(rig):
    rig.polkit.AddMethod("org.freedesktop.PolicyKit1.Authority", "CheckAuthorization",
                         "(sa{sv})sa{ss}us", "(bba{ss})",
                         "raise dbus.exceptions.DBusException('Action not registered', "
                         "name='org.freedesktop.PolicyKit1.Error.Failed')")


REFUSALS = [
    ("refused", "SetLimit", ("BAT0", 50, 90), "NotAuthorized", NOT_AUTHORISED,
     lambda rig: rig.polkit.SetAllowed([])),
    ("refused full once", "ChargeFullOnce", ("BAT0",), "NotAuthorized", NOT_AUTHORISED,
     lambda rig: rig.polkit.SetAllowed([])),
    ("refused clear", "ClearLimit", ("BAT0",), "NotAuthorized", NOT_AUTHORISED,
     lambda rig: rig.polkit.SetAllowed([])),
    ("action unknown to polkit", "SetLimit", ("BAT0", 50, 90), "NotAuthorized", NOT_AUTHORISED,
     unknown_action),
    ("polkit fails", "SetLimit", ("BAT0", 50, 90), "NotAuthorized", NOT_AUTHORISED, polkit_fails),
    ("start at the end", "SetLimit", ("BAT0", 80, 80), "InvalidArgument",
     "The start must be below the end.", None),
    ("start above the end", "SetLimit", ("BAT0", 90, 80), "InvalidArgument",
     "The start must be below the end.", None),
    ("end above 100", "SetLimit", ("BAT0", 50, 101), "InvalidArgument",
     "The end must be at most 100 %.", None),
    ("a peripheral", "SetLimit", ("hidpp_battery_0", 50, 80), "NoSuchBattery",
     "hidpp_battery_0 is not a battery of this computer.", None),
    ("the charger", "ClearLimit", ("AC",), "NoSuchBattery", "AC is not a battery of this computer.",
     None),
    ("a battery that is not there", "SetLimit", ("BAT9", 50, 80), "NoSuchBattery",
     "BAT9 is not a battery of this computer.", None),
    ("a name with a slash", "SetLimit", ("BAT0/../BAT1", 50, 80), "InvalidArgument",
     "That is not the name of a battery.", None),
    ("a name ..", "ChargeFullOnce", ("..",), "InvalidArgument",
     "That is not the name of a battery.", None),
    ("a name .", "ClearLimit", (".",), "InvalidArgument", "That is not the name of a battery.",
     None),
    ("an empty name", "SetLimit", ("", 50, 80), "InvalidArgument",
     "That is not the name of a battery.", None),
    ("thresholds that fail with ENODATA", "SetLimit", ("BAT3", 50, 80), "NotSettable",
     "BAT3's charge limit cannot be read now, so it is not changed.", None),
    ("ENODATA, full once", "ChargeFullOnce", ("BAT3",), "NotSettable",
     "BAT3's charge limit cannot be read now, so it is not changed.", None),
]


def charge_to_full_once_keeps_the_saved_limit_until_unplug_or_reboot(rig):
    equal(rig.call("SetLimit", "BAT0", 60, 80), (60, 80), "SetLimit")
    with open(os.path.join(rig.root, "BAT0", "charge_behaviour"), "w") as f:
        f.write("inhibit-charge")
    saved = rig.saved()
    equal(rig.call("ChargeFullOnce", "BAT0"), (0, 100), "ChargeFullOnce")
    equal(rig.attribute("BAT0", "charge_behaviour"), "[auto] inhibit-charge force-discharge",
          "charge_behaviour")
    equal(rig.saved(), saved, "saved after ChargeFullOnce")
    equal(rig.limits()["BAT0"], (True, 0, 100, True), "GetLimits")
    # Resume, and a battery added: the charge to full goes on.
    equal(rig.apply(), (0, ""), "--apply at resume")
    equal(rig.thresholds("BAT0"), (0, 100), "after resume")
    # The charger unplugged: the saved limit is back.
    equal(rig.apply("--charger-unplugged"), (0, ""), "--apply --charger-unplugged")
    equal(rig.thresholds("BAT0"), (60, 80), "after unplugging")
    # Again, then a reboot: the firmware starts at 0/100 and /run is empty.
    equal(rig.call("ChargeFullOnce", "BAT0"), (0, 100), "ChargeFullOnce")
    rig.control("reboot")
    shutil.rmtree(os.path.join(rig.state, "run"))
    equal(rig.apply(), (0, ""), "--apply at boot")
    equal(rig.thresholds("BAT0"), (60, 80), "after the reboot")


def apply_after_a_reset_writes_every_saved_limit(rig):
    equal(rig.call("SetLimit", "BAT0", 85, 95), (85, 95), "SetLimit BAT0")
    equal(rig.call("SetLimit", "BAT1", 62, 83), (60, 85), "SetLimit BAT1")
    equal(rig.call("SetLimit", "BAT2", 0, 70), (0, 70), "SetLimit BAT2")
    rig.control("reboot")
    equal([rig.thresholds(b) for b in ("BAT0", "BAT1", "BAT2")], [(0, 100)] * 3, "after reboot")
    open(rig.writes, "w").close()
    equal(rig.apply(), (0, ""), "--apply")
    equal([rig.thresholds(b) for b in ("BAT0", "BAT1", "BAT2")], [(85, 95), (60, 85), (0, 70)],
          "after --apply")
    equal(rig.attribute("BAT2", "charge_types"), "Fast Standard [Custom]", "charge_types")
    expect(not any(w[0] in ("BAT3", "hidpp_battery_0", "AC") for w in rig.written()),
           "--apply wrote another supply: %r" % rig.written())


def apply_says_when_the_firmware_keeps_its_own_limit(rig):
    equal(rig.call("SetLimit", "BAT0", 60, 80), (60, 80), "SetLimit")
    rig.control("reboot")
    rig.control("ignore-writes BAT0")
    code, errors = rig.apply()
    equal(code, 0, "--apply's exit status")
    equal(errors, "BAT0: the firmware set the limit back to 100 %\n", "--apply's message")


def a_write_the_firmware_refuses_puts_back_what_was_in_effect(rig):
    rig.control("fail-end BAT0")
    equal(rig.call("SetLimit", "BAT0", 60, 80),
          (ERROR + "WriteFailed", "BAT0 did not take the limit 60-80 % (Input/output error)."),
          "SetLimit")
    equal(rig.written(), [["BAT0", START, "60", "ok"], ["BAT0", END, "80", "EIO"],
                          ["BAT0", START, "0", "ok"], ["BAT0", END, "100", "EIO"]], "writes")
    equal(rig.thresholds("BAT0"), (0, 100), "sysfs")
    equal(rig.saved(), [], "saved")


def a_read_back_the_firmware_calls_not_valid_is_returned_and_the_asked_limit_saved(rig):
    rig.control("not-valid BAT0")
    equal(rig.call("SetLimit", "BAT0", 60, 80), (80, 80), "SetLimit")
    equal(rig.saved(), ["limit\tSMP\t5B10W13930\t1234\t60\t80"], "saved")


def a_corrupt_saved_line_is_skipped_and_the_rest_applied(rig):
    os.makedirs(rig.state)
    with open(os.path.join(rig.state, "charge-limits"), "w") as f:
        f.write("limit\tSMP\t5B10W13930\t1234\t80\t60\nlimit\tbroken\\q\t\t\t1\t2\n"
                "another-version\tx\nlimit\tSMP\t5B10W13930\t1234\t40\t70\n")
    code, errors = rig.apply()
    equal(code, 0, "--apply's exit status")
    equal(rig.thresholds("BAT0"), (40, 70), "BAT0 after --apply")
    for line in (1, 2, 3):
        expect("line %d is not a saved limit" % line in errors, "no message for line %d: %r"
               % (line, errors))
    equal(rig.limits()["BAT0"], (True, 40, 70, True), "GetLimits")


def clear_limit_forgets_the_saved_limit(rig):
    rig.call("SetLimit", "BAT0", 60, 80)
    rig.call("SetLimit", "BAT1", 40, 90)
    equal(rig.call("ClearLimit", "BAT0"), (0, 100), "ClearLimit")
    equal(rig.saved(), ["limit\tLGC\tL20M3P71\\tA\t56\\\\78\t40\t90"], "saved")
    rig.control("reboot")
    rig.apply()
    equal((rig.thresholds("BAT0"), rig.thresholds("BAT1")), ((0, 100), (40, 90)), "after boot")


def the_command_line_takes_only_its_own_options(rig):
    run = subprocess.run([rig.helper, "--help"], capture_output=True, text=True, timeout=10)
    expect(run.returncode == 0 and run.stdout.startswith("usage: quenvor-charge-helper"),
           "--help: %r" % (run,))
    for wrong in (["--bogus"], ["--charger-unplugged"], ["--apply", "--state-folder", rig.state],
                  ["--apply", "--power-supply-root"]):
        run = subprocess.run([rig.helper, *wrong], capture_output=True, text=True, timeout=10)
        equal((run.returncode, run.stderr.count("usage:")), (64, 1), "quenvor-charge-helper %r"
              % (wrong,))
    expect(not os.path.exists(rig.state), "a wrong command line made the state folder")


def the_helper_ends_when_idle_and_the_bus_starts_it_again(rig):
    daemon = dbus.Interface(rig.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                            "org.freedesktop.DBus")
    rig.limits()
    first = int(daemon.GetConnectionUnixProcessID(NAME))
    for _ in range(450):
        if not daemon.NameHasOwner(NAME) and not os.path.exists("/proc/%d" % first):
            break
        time.sleep(0.1)
    expect(not os.path.exists("/proc/%d" % first), "the helper still runs after 45 s idle")
    equal(rig.limits()["BAT0"], (True, 0, 100, False), "GetLimits from a new helper")
    expect(int(daemon.GetConnectionUnixProcessID(NAME)) != first, "the same helper answered")


CASES = [
    reading_needs_no_authorisation_and_lists_system_batteries_only,
    set_limit_writes_start_first_from_off_and_saves_the_read_back,
    each_write_order_keeps_start_below_end,
    the_firmware_rounding_is_what_comes_back_and_is_saved,
    a_battery_with_only_an_end_takes_the_end_and_the_custom_type,
    polkit_is_asked_for_the_callers_bus_name,
    charge_to_full_once_keeps_the_saved_limit_until_unplug_or_reboot,
    apply_after_a_reset_writes_every_saved_limit,
    apply_says_when_the_firmware_keeps_its_own_limit,
    a_write_the_firmware_refuses_puts_back_what_was_in_effect,
    a_read_back_the_firmware_calls_not_valid_is_returned_and_the_asked_limit_saved,
    a_corrupt_saved_line_is_skipped_and_the_rest_applied,
    clear_limit_forgets_the_saved_limit,
    the_command_line_takes_only_its_own_options,
]
# Last, as it waits for the helper's idle time.
LAST = [the_helper_ends_when_idle_and_the_bus_starts_it_again]


def main():
    helper, source = sys.argv[1:3]
    for tool in ("dbus-daemon", "fusermount3"):
        if shutil.which(tool) is None:
            print("skip: %s is not installed (scripts/install-deps.sh installs it)" % tool)
            return 77
    if not os.path.exists("/dev/fuse"):
        print("skip: no /dev/fuse")
        return 77
    rig = Rig(helper, source)
    failures = 0
    try:
        cases = [(case.__name__, case) for case in CASES]
        cases += [("refusal: " + r[0], lambda rig, r=r: refused(rig, *r[1:])) for r in REFUSALS]
        cases += [(case.__name__, case) for case in LAST]
        for name, case in cases:
            rig.reset()
            try:
                case(rig)
                print("ok   %s" % name)
            except Exception:  # a failed case is reported and the next one runs
                failures += 1
                print("FAIL %s\n%s" % (name, traceback.format_exc()))
        if failures:
            print(rig.logs())
    finally:
        report = rig.close()
    if report:
        failures += 1
        print("FAIL the helper, as the bus started it, under the sanitizers:\n" + report)
    print("%d of %d cases failed" % (failures, len(cases)) if failures else
          "all %d cases passed" % len(cases))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
