"""A panel's side of the status icon, for the panel end-to-end test.

Runs on a private session bus under umockdev-wrapper: it presents the supplies of a fixture
tree as udev devices, owns org.kde.StatusNotifierWatcher (announcing a host, as a panel
does), starts the program, and then reads and drives its StatusNotifierItem the way a
panel does: the item's properties, its menu through com.canonical.dbusmenu, a click on the
icon. It plugs the charger in and out with change uevents and times how long the icon
takes to show it. Prints what it checked; exits 1 at the first failure.

With EXPECTED (the tooltip's text, lines by "\\n") it checks only the item's Title and that
its tooltip comes to be EXPECTED, sending change uevents meanwhile (each a new reading).

Usage: panel_host.py QUENVOR FIXTURE_TREE WORK_DIR [EXPECTED]
"""
import os
import struct
import subprocess
import sys
import time
import zlib

import dbus
import dbus.mainloop.glib
import dbus.service
import gi

gi.require_version("UMockdev", "1.0")
from gi.repository import GLib, UMockdev  # noqa: E402

from status_notifier_watcher import WATCHER, Watcher  # noqa: E402

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"

quenvor, fixture, work = sys.argv[1:4]
expected = sys.argv[4].replace("\\n", "\n") if len(sys.argv) > 4 and sys.argv[4] else None
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()


def fail(text):
    print("FAIL: " + text, flush=True)
    try:
        print("--- quenvor's output:\n" + open(os.path.join(work, "quenvor.out")).read(), flush=True)
    except OSError:
        pass
    sys.exit(1)


def check(condition, text):
    if not condition:
        fail(text)
    print("ok: " + text, flush=True)


def run_until(predicate, seconds):
    """Runs the bus's loop until predicate holds or seconds pass; whether it held."""
    deadline = time.monotonic() + seconds
    while not predicate() and time.monotonic() < deadline:
        GLib.timeout_add(20, loop.quit)
        loop.run()
    return predicate()


# The fixture's supplies as udev devices: each file an attribute, the uevent's lines the
# device's properties.
testbed = UMockdev.Testbed.new()
devices = {}
for name in sorted(os.listdir(fixture)):
    folder = os.path.join(fixture, name)
    if not os.path.isdir(folder):
        continue
    attributes, properties = [], []
    for attribute in sorted(os.listdir(folder)):
        with open(os.path.join(folder, attribute)) as f:
            text = f.read()
        if attribute == "uevent":
            for line in text.splitlines():
                if "=" in line:
                    properties += line.split("=", 1)
        else:
            attributes += [attribute, text]
    devices[name] = testbed.add_device("power_supply", name, None, attributes, properties)

watcher = Watcher(bus)
# The testbed sets UMOCKDEV_DIR in the C environment, which os.environ does not see.
env = dict(os.environ, UMOCKDEV_DIR=testbed.get_root_dir())
# umockdev's library is preloaded before AddressSanitizer's runtime in a sanitizer build;
# whole stacks (Qt is built without frame pointers) let the suppressions find Qt's caches.
env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") +
                       ":verify_asan_link_order=0:fast_unwind_on_malloc=0").lstrip(":")
program = subprocess.Popen([quenvor, "--in-panel"], env=env,
                           stdout=open(os.path.join(work, "quenvor.out"), "w"),
                           stderr=subprocess.STDOUT)
check(run_until(lambda: watcher.items, 20), "the icon registers with the panel's watcher")
item = bus.get_object(watcher.items[0], "/StatusNotifierItem")


def props():
    return item.GetAll(ITEM, dbus_interface=dbus.PROPERTIES_IFACE)


def fill_colours(p):
    """Pure green and pure red pixels of the 22-pixel picture (ARGB, network order)."""
    for width, height, data in p["IconPixmap"]:
        if width == 22:
            data = bytes(data)
            green = red = 0
            for i in range(0, len(data), 4):
                a, r, g, b = data[i:i + 4]
                green += (a, r, g, b) == (255, 0, 255, 0)
                red += (a, r, g, b) == (255, 255, 0, 0)
            return green, red
    fail("no 22-pixel picture among " + str([(int(w), int(h)) for w, h, _ in p["IconPixmap"]]))


def tooltip(p):
    return str(p["ToolTip"][2]) + "|" + str(p["ToolTip"][3])


if expected is not None:
    check(str(props()["Title"]) == "Quenvor", "Title is Quenvor")
    shown = []
    sent = [0.0]

    def tooltip_is_expected():
        # A reading on each change uevent; the charge limits in effect come a reading later.
        if time.monotonic() - sent[0] > 0.5:
            sent[0] = time.monotonic()
            testbed.uevent(devices["BAT0"], "change")
        text = props()["ToolTip"]
        shown[:] = [str(text[2]), str(text[3])]
        return shown == [expected, ""]

    check(run_until(tooltip_is_expected, 15),
          "the tooltip reads %r (ToolTip's title %r, its text %r)" % (expected, *shown))
    program.terminate()
    program.wait(timeout=10)
    sys.exit(0)

p = props()
check(str(p["Id"]) == "Quenvor", "Id is Quenvor: " + str(p["Id"]))
check(str(p["Title"]) == "Quenvor", "Title is Quenvor: " + str(p["Title"]))
check(str(p["Status"]) == "Active", "Status is Active")
sizes = sorted(int(w) for w, h, _ in p["IconPixmap"])
check(16 in sizes and 22 in sizes and 32 in sizes, "IconPixmap at the panel sizes " + str(sizes))
print("tooltip: " + tooltip(p))
check(tooltip(p).startswith("Quenvor\n58 %, estimating..."),
      "the tooltip's title, the charge, and no estimate yet in the first minutes")
check("\nBattery 1: 50 %, discharging, 10.0 W\n" in tooltip(p) and
      "\nBattery 2: 75 %, discharging, " in tooltip(p),
      "the tooltip has a line for each battery, its state and rate in watts")
check(tooltip(p).endswith("\nWireless Mouse: 10 %|"), "and one for the mouse's battery")
green, red = fill_colours(p)
check(red > 0 and green == 0, "the fill is red on battery (%d red pixels)" % red)


def plug(online):
    testbed.set_attribute(devices["AC"], "online", "1\n" if online else "0\n")
    testbed.set_property(devices["AC"], "POWER_SUPPLY_ONLINE", "1" if online else "0")
    for name in ("BAT0", "BAT1"):
        status = "Charging" if online else "Discharging"
        testbed.set_attribute(devices[name], "status", status + "\n")
        testbed.set_property(devices[name], "POWER_SUPPLY_STATUS", status)
    sent = time.monotonic()
    testbed.uevent(devices["AC"], "change")
    want = "charging" if online else "estimating..."
    # Well before the minute timer: only the event can have refreshed the icon.
    shown = run_until(lambda: want in tooltip(props()), 10)
    return shown, time.monotonic() - sent


for online in (True, False):
    shown, seconds = plug(online)
    check(shown, "charger %s: the icon shows it %.3f s after the uevent"
          % ("plugged in" if online else "unplugged", seconds))
    green, red = fill_colours(props())
    check((green > 0 and red == 0) if online else (red > 0 and green == 0),
          "the fill is %s" % ("green on A/C" if online else "red on battery"))

# The menu, as a panel shows it and sends its clicks.
menu = bus.get_object(watcher.items[0], str(p["Menu"]))


def entries():
    layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    # A panel leaves out the entries the item marks as not visible.
    return {str(c[1].get("label", "")): (int(c[0]), dict(c[1])) for c in layout[1][2]
            if c[1].get("visible", True)}


def click(label):
    menu.AboutToShow(0, dbus_interface=MENU)
    menu.Event(entries()[label][0], "clicked", dbus.Int32(0), dbus.UInt32(0), dbus_interface=MENU)


labels = [label for label in entries() if label]
check(labels == ["Show Quenvor", "Start", "Stop", "Mini Monitor", "Battery Info", "System Info",
                 "Battery Report", "Configuration", "Start at login", "Keep running when the window is closed",
                 "Show Percentage", "Exit"], "the menu's entries " + str(labels))
check(not bool(entries()["Stop"][1].get("enabled", True)), "Stop is disabled without a run")
check(not bool(entries()["Mini Monitor"][1].get("enabled", True)),
      "Mini Monitor is disabled without a run")
click("Start")
check(run_until(lambda: bool(entries()["Stop"][1].get("enabled", True)) and
                not bool(entries()["Start"][1].get("enabled", True)), 10),
      "Start from the menu starts a run: Start disabled, Stop enabled")
click("Keep running when the window is closed")
conf = os.path.join(os.environ["XDG_CONFIG_HOME"], "quenvor", "quenvor.conf")
check(run_until(lambda: int(entries()["Keep running when the window is closed"][1]
                           .get("toggle-state", 0)) == 1, 10), "the check mark is set")
check("keep-running-when-closed=true" in open(conf).read(), "and stored in quenvor.conf")
before = props()["IconPixmap"]
click("Show Percentage")
check(run_until(lambda: int(entries()["Show Percentage"][1].get("toggle-state", 0)) == 1 and
                props()["IconPixmap"] != before, 10), "Show Percentage: checked, the icon drawn anew")
check("show-percentage=true" in open(conf).read(), "and stored in quenvor.conf")


def save_png(path, width, height, argb):
    """An IconPixmap picture (ARGB, network order) as a PNG file, to be looked at."""
    rows = b"".join(b"\0" + b"".join(bytes(argb[i + 1:i + 4]) + bytes(argb[i:i + 1])
                                      for i in range(y * width * 4, (y + 1) * width * 4, 4))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


shots = os.path.join(os.path.dirname(os.path.abspath(quenvor)), "panel-shots")
os.makedirs(shots, exist_ok=True)
for width, height, data in props()["IconPixmap"]:
    if int(width) in (22, 44):
        save_png(os.path.join(shots, "percent-%d.png" % int(width)), int(width), int(height), bytes(data))
print("the icons with the percent: " + shots + "/percent-22.png, percent-44.png", flush=True)

# Start at login: a broken autostart folder (a file at its path) gives one line on
# standard error and no mark; a sound one gets the entry, which desktop-file-validate
# passes; unchecking removes it.
autostart = os.path.join(os.environ["XDG_CONFIG_HOME"], "autostart")
entry = os.path.join(autostart, "com.vantorel.quenvor.desktop")
open(autostart, "w").close()
click("Start at login")
out = os.path.join(work, "quenvor.out")
check(run_until(lambda: "cannot write the autostart entry" in open(out).read(), 10),
      "a file where the autostart folder belongs: " + open(out).read().strip())
check(int(entries()["Start at login"][1].get("toggle-state", 0)) == 0, "and no check mark")
os.remove(autostart)
click("Start at login")
check(run_until(lambda: os.path.exists(entry), 10), "Start at login writes the autostart entry")
validated = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
check(validated.returncode == 0 and validated.stdout.strip() == "",
      "desktop-file-validate passes it " + validated.stdout.strip())
check("Exec=%s --in-panel\n" % os.path.realpath(quenvor) in open(entry).read(),
      "it starts this build's quenvor (not on PATH) by its path, in the panel")
check("Icon=" not in open(entry).read(), "and names no icon, none being installed")
check(int(entries()["Start at login"][1].get("toggle-state", 0)) == 1, "the mark is set")
click("Start at login")
check(run_until(lambda: not os.path.exists(entry), 10), "unchecked, the entry is removed")

# No window until the icon is clicked.
def main_window_mapped():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quenvor - ",
                            "getwindowname", "%@"], capture_output=True, text=True)
    if found.stdout.strip():
        print("shown: " + found.stdout.strip().replace("\n", ", "), flush=True)
    return found.stdout.strip() != ""


check(not main_window_mapped(), "--in-panel shows no window")
item.Activate(dbus.Int32(10), dbus.Int32(10), dbus_interface=ITEM)
check(run_until(main_window_mapped, 10), "a click on the icon shows the main window")



def enabled(label):
    return bool(entries()[label][1].get("enabled", True))


def box_shown(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           capture_output=True, text=True)
    return found.stdout.split()


def close_box(title):
    """Return in the box, focused first: a box that opens later than a click is not."""
    window = box_shown(title)[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "Return"])


# The mini monitor from the menu during the run, and Stop while it is open: it closes and
# the run ends, as the main window's Stop.
check(enabled("Mini Monitor") and enabled("Stop"), "Mini Monitor and Stop enabled in the run")
click("Mini Monitor")
check(run_until(lambda: not enabled("Mini Monitor"), 10), "the mini monitor open: its entry disabled")
check(enabled("Stop") and enabled("Battery Info") and enabled("Configuration"),
      "Stop, Battery Info and Configuration enabled with the mini monitor open")
click("Stop")
check(run_until(lambda: enabled("Start") and not enabled("Stop"), 10),
      "Stop with the mini monitor open ends the run")
check(not enabled("Mini Monitor"), "Mini Monitor disabled outside a run")
check(run_until(main_window_mapped, 10), "the mini monitor closed, the main window back")

# Battery Report: before the first minute of history a box says so (should the run have
# crossed a minute, the report is made and the failing opener ends in a box too).
click("Battery Report")
check(run_until(lambda: box_shown("Battery Report"), 10), "Battery Report that cannot show: a box")
close_box("Battery Report")
check(run_until(lambda: not box_shown("Battery Report"), 10), "closed with Return")
# With three days of history the status reader writes the report, the desktop's opener
# gets the file and fails, and a box says so.
report = os.path.join(os.environ["XDG_STATE_HOME"], "quenvor", "battery-report.html")
opened = os.path.join(work, "xdg-open.log")
if os.path.exists(opened):
    os.remove(opened)
subprocess.run([os.path.join(os.path.dirname(quenvor), "quenvor-history-generator"),
                os.path.join(os.environ["XDG_STATE_HOME"], "quenvor", "history.sqlite"), "3", "1"],
               env=env, check=True, stdout=subprocess.DEVNULL)
click("Battery Report")
check(run_until(lambda: os.path.exists(opened), 20) and os.path.getsize(report) > 0,
      "with a history the report is written and handed to xdg-open")
check(open(opened).read() == report + "\n", "the report's own file: " + open(opened).read().strip())
check(run_until(lambda: box_shown("Battery Report"), 10), "the failing opener ends in a box")
close_box("Battery Report")
check(run_until(lambda: not box_shown("Battery Report"), 10), "closed with Return")

# The panel restarts: a new watcher gets the icon again.
watcher.name = None
watcher.remove_from_connection()
bus.release_name(WATCHER)
run_until(lambda: False, 0.5)
watcher = Watcher(bus)
check(run_until(lambda: watcher.items, 10), "a restarted watcher gets the icon again")
item = bus.get_object(watcher.items[0], "/StatusNotifierItem")
menu = bus.get_object(watcher.items[0], str(props()["Menu"]))
check(tooltip(props()).startswith("Quenvor\n58 %, "), "with its picture and tooltip")

click("Exit")
try:
    code = program.wait(timeout=10)
except subprocess.TimeoutExpired:
    program.kill()
    fail("Exit from the menu did not end the program")
check(code == 0, "Exit from the menu ends the program with 0")
print(open(os.path.join(work, "quenvor.out")).read(), end="")
