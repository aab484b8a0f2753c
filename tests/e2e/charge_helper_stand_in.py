#!/usr/bin/python3
"""A stand-in for quenvor-charge-helper on the test's private system bus, for the program's
end-to-end test where the real helper is not built: the same bus name, object, methods and
errors, authorised by asking polkit (dbusmock's polkitd) about the caller's bus name, and
writing the thresholds of a power_supply tree of the test's own in the safe order.

Usage: charge_helper_stand_in.py --power-supply-root DIR --state-folder DIR
"""
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "com.vantorel.Quenvor.ChargeLimit1"
PATH = "/com/vantorel/Quenvor/ChargeLimit1"
ERROR = NAME + ".Error."
ACTION = "com.vantorel.quenvor.set-charge-limit"

root = sys.argv[sys.argv.index("--power-supply-root") + 1]


class Refused(dbus.DBusException):
    def __init__(self, kind, sentence):
        super().__init__(sentence, name=ERROR + kind)


def attribute(battery, name):
    return os.path.join(root, battery, "charge_control_%s_threshold" % name)


def read(battery):
    start = attribute(battery, "start")
    with open(attribute(battery, "end")) as f:
        end = int(f.read())
    if os.path.exists(start):
        with open(start) as f:
            return int(f.read()), end
    return 0, end


def write(battery, name, value):
    with open(attribute(battery, name), "w") as f:
        f.write("%d\n" % value)


class Helper(dbus.service.Object):
    def __init__(self, bus):
        self.bus = bus
        dbus.service.Object.__init__(self, bus, PATH)

    def authorise(self, sender):
        authority = dbus.Interface(
            self.bus.get_object("org.freedesktop.PolicyKit1",
                                "/org/freedesktop/PolicyKit1/Authority"),
            "org.freedesktop.PolicyKit1.Authority")
        subject = ("system-bus-name", {"name": dbus.String(sender, variant_level=1)})
        allowed, _, _ = authority.CheckAuthorization(subject, ACTION, {}, dbus.UInt32(1), "")
        if not allowed:
            raise Refused("NotAuthorized", "You are not allowed to change the charge limit.")

    def battery(self, name):
        if "/" in name or ".." in name or not os.path.exists(attribute(name, "end")):
            raise Refused("NoSuchBattery", "There is no battery %s with charge thresholds." % name)
        return name

    def put(self, battery, start, end):
        has_start = os.path.exists(attribute(battery, "start"))
        current_end = read(battery)[1]
        if has_start and start >= current_end:
            write(battery, "end", end)
            write(battery, "start", start)
        elif has_start:
            write(battery, "start", start)
            write(battery, "end", end)
        else:
            write(battery, "end", end)
        return dbus.UInt32(read(battery)[0]), dbus.UInt32(read(battery)[1])

    @dbus.service.method(NAME, in_signature="", out_signature="a(sbuub)")
    def GetLimits(self):
        limits = []
        for name in sorted(os.listdir(root)):
            if os.path.exists(attribute(name, "end")):
                start, end = read(name)
                limits.append((name, True, dbus.UInt32(start), dbus.UInt32(end), False))
        return dbus.Array(limits, signature="(sbuub)")

    @dbus.service.method(NAME, in_signature="suu", out_signature="uu", sender_keyword="sender")
    def SetLimit(self, battery, start, end, sender=None):
        battery = self.battery(battery)
        if not 0 <= start < end <= 100:
            raise Refused("InvalidArgument",
                          "The start threshold must be below the end threshold, both from 0 to "
                          "100 %.")
        self.authorise(sender)
        return self.put(battery, start, end)

    @dbus.service.method(NAME, in_signature="s", out_signature="uu", sender_keyword="sender")
    def ChargeFullOnce(self, battery, sender=None):
        battery = self.battery(battery)
        self.authorise(sender)
        return self.put(battery, 0, 100)

    @dbus.service.method(NAME, in_signature="s", out_signature="uu", sender_keyword="sender")
    def ClearLimit(self, battery, sender=None):
        battery = self.battery(battery)
        self.authorise(sender)
        return self.put(battery, 0, 100)


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
system = dbus.SystemBus()
helper = Helper(system)
name = dbus.service.BusName(NAME, system)
GLib.MainLoop().run()
