#!/usr/bin/python3
"""The panel's side of the charge limit, for the charge-limit end-to-end test.

Stands in for a panel on the session bus (a StatusNotifierWatcher), starts the program
with --in-panel and reads and drives the menu's "Charge Limit" submenu through
com.canonical.dbusmenu as a panel does; the "Custom..." dialog is read through the
accessibility bus and typed into with xdotool, as a keyboard user would. The thresholds
are read in the power_supply tree that the helper writes and the program reads; the
notifications the program posts in dbusmock's notification daemon's log.

Usage: charge_limit_host.py QUENVOR WORK_DIR TREE CASE [SHOT_FOLDER]
CASE: present (the entries, the presets, a refusal, a firmware reset, the dialog),
      dark, 2x (the dialog in the dark palette, at twice the scale), absent, tlp, upower,
      no-helper (the helper not on the bus).
Prints what it checked; exits 1 at the first failure.
"""
import os
import subprocess
import sys
import time

import dbus
import dbus.mainloop.glib
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from status_notifier_watcher import Watcher  # noqa: E402

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
ACTION = "com.vantorel.quenvor.set-charge-limit"

quenvor, work, tree, case = sys.argv[1:5]
shots = sys.argv[5] if len(sys.argv) > 5 else work
here = os.path.dirname(os.path.abspath(__file__))
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
system = dbus.SystemBus()
loop = GLib.MainLoop()
output = os.path.join(work, "quenvor-%s.out" % case)
notifications = os.path.join(work, "notifications.log")


def fail(text):
    print("FAIL (%s): %s" % (case, text), flush=True)
    try:
        print("--- quenvor's output:\n" + open(output).read(), flush=True)
    except OSError:
        pass
    program.kill()
    sys.exit(1)


def check(condition, text):
    if not condition:
        fail(text)
    print("ok: " + text, flush=True)


def run_until(predicate, seconds):
    deadline = time.monotonic() + seconds
    while not predicate() and time.monotonic() < deadline:
        GLib.timeout_add(50, loop.quit)
        loop.run()
    return predicate()


def polkit_allows(allowed):
    mock = system.get_object("org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority")
    mock.SetAllowed(dbus.Array([ACTION] if allowed else [], signature="s"),
                    dbus_interface="org.freedesktop.DBus.Mock")


def thresholds(battery):
    values = []
    for name in ("start", "end"):
        path = os.path.join(tree, battery, "charge_control_%s_threshold" % name)
        values.append(int(open(path).read()) if os.path.exists(path) else None)
    return tuple(values)


def told():
    try:
        return open(notifications).read()
    except OSError:
        return ""


watcher = Watcher(bus)
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":fast_unwind_on_malloc=0").lstrip(":")
program = subprocess.Popen([quenvor, "--in-panel"], env=env, stdout=open(output, "w"),
                           stderr=subprocess.STDOUT)
check(run_until(lambda: watcher.items, 20), "the icon registers with the panel's watcher")
item = bus.get_object(watcher.items[0], "/StatusNotifierItem")
menu = bus.get_object(watcher.items[0],
                      str(item.Get(ITEM, "Menu", dbus_interface=dbus.PROPERTIES_IFACE)))


def shown(children):
    """The entries a panel shows: (label, id, properties, children), separators left out."""
    return [(str(c[1].get("label", "")), int(c[0]), dict(c[1]), c[2]) for c in children
            if c[1].get("visible", True) and c[1].get("type", "") != "separator"]


def top():
    menu.AboutToShow(0, dbus_interface=MENU)
    layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    return {label: (id_, props, children) for label, id_, props, children in shown(layout[1][2])}


def submenu():
    """The submenu's entries as a panel shows them: "(label)" when disabled, "[x] " checked."""
    entries = top()
    if "Charge Limit" not in entries:
        return None
    id_, _, _ = entries["Charge Limit"]
    menu.AboutToShow(id_, dbus_interface=MENU)
    layout = menu.GetLayout(id_, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    texts = []
    for label, _, props, _ in shown(layout[1][2]):
        text = ("[x] " if int(props.get("toggle-state", 0)) == 1 else "") + label
        texts.append(text if props.get("enabled", True) else "(" + text + ")")
    return texts


def click(label):
    id_, _, _ = top()["Charge Limit"]
    layout = menu.GetLayout(id_, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    for text, child, _, _ in shown(layout[1][2]):
        if text == label:
            menu.Event(child, "clicked", dbus.Int32(0), dbus.UInt32(0), dbus_interface=MENU)
            return
    fail("no entry " + label)


def checked_entry():
    return [e[4:] for e in submenu() or [] if e.startswith("[x] ") or e.startswith("([x] ")]


# The dialog through the accessibility bus.
def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "Quenvor":
            app.clear_cache()
            return app
    return None


def dialog():
    app = application()
    if app is None:
        return None
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window is not None and window.get_name() == "Charge Limit" and \
                window.get_state_set().contains(Atspi.StateType.SHOWING):
            return window
    return None


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def text_of(node):
    text = node.get_text_iface()
    return text.get_text(0, -1) if text is not None else ""  # noqa: deprecated, still there


def read_dialog():
    """Each control as a screen reader names it: role, name, value or text, [disabled]."""
    lines = []
    for node in descendants(dialog()):
        role = node.get_role_name()
        if role in ("filler", "panel", "list", "list item", "menu item", "text", "window"):
            continue
        states = node.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING):
            continue
        value = node.get_value_iface() if role == "spin button" else None
        shown_value = str(int(value.get_current_value())) if value is not None else text_of(node)
        line = "%s \"%s\": %s" % (role, node.get_name(), shown_value)
        if not states.contains(Atspi.StateType.ENABLED):
            line += " [disabled]"
        lines.append(line)
    return lines


def control(role, name):
    for node in descendants(dialog()):
        if node.get_role_name() == role and node.get_name() == name:
            return node
    fail("no %s named %s in the dialog: %s" % (role, name, read_dialog()))


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


def shot(name):
    path = os.path.join(shots, name)
    subprocess.run([os.path.join(os.path.dirname(quenvor), "quenvor-screengrab"), path,
                    "--trim"], check=True)
    print("screenshot: " + path, flush=True)


def open_dialog():
    click("Custom...")
    check(run_until(lambda: dialog() is not None, 10), "Custom... opens the dialog")
    # Without a window manager, the keyboard goes to the window that has the input focus.
    found = subprocess.run(["xdotool", "search", "--name", "^Charge Limit$"],
                           capture_output=True, text=True).stdout.split()
    if found:
        subprocess.run(["xdotool", "windowfocus", "--sync", found[-1]], check=False)
    run_until(lambda: False, 0.5)


def status():
    """The sentence below the fields: the label after the last field's row."""
    labels = [node.get_name() for node in descendants(dialog())
              if node.get_role_name() == "label" and
              node.get_state_set().contains(Atspi.StateType.SHOWING)]
    return labels[-1] if len(labels) > 5 else ""


def in_effect():
    labels = [node.get_name() for node in descendants(dialog()) if node.get_role_name() == "label"]
    return labels[labels.index("In effect now:") + 1]


def end_program():
    program.terminate()
    try:
        code = program.wait(timeout=20)
    except subprocess.TimeoutExpired:
        program.kill()
        fail("the program did not end on SIGTERM")
    check(code == 0, "SIGTERM ends the program with 0 (%d)" % code)


if case == "absent":
    check("Charge Limit" not in top(), "no battery with thresholds: no Charge Limit entry " +
          str(list(top())))
elif case in ("tlp", "upower"):
    manager = "TLP" if case == "tlp" else "UPower"
    entries = submenu()
    check(entries == ["(managed by %s)" % manager],
          "%s manages the thresholds: the submenu holds only a disabled 'managed by %s': %s"
          % (manager, manager, entries))
    before = (thresholds("BAT0"), thresholds("BAT1"))
    polkit_allows(True)
    click("managed by " + manager)
    run_until(lambda: False, 1)
    check((thresholds("BAT0"), thresholds("BAT1")) == before, "and nothing is written")
elif case == "no-helper":
    click("80 %")
    check(run_until(lambda: "The charge-limit helper is not installed." in told(), 10),
          "without the helper: " + told().strip().splitlines()[-1])
elif case in ("dark", "2x"):
    open_dialog()
    shot("charge-limit-dialog-%s.png" % case)
elif case == "present":
    entries = submenu()
    check(entries == ["Off", "60 %", "80 %", "90 %", "[x] Custom...", "Charge to Full Once"],
          "two batteries at 75-80 %% and 0-60 %%: every entry, Custom checked: %s" % entries)
    polkit_allows(True)
    click("80 %")
    check(run_until(lambda: thresholds("BAT0") == (75, 80) and thresholds("BAT1") == (None, 80),
                    10),
          "80 %% sets 75-80 %% and an end of 80 on the end-only battery: %s %s"
          % (thresholds("BAT0"), thresholds("BAT1")))
    check(run_until(lambda: checked_entry() == ["80 %"], 10),
          "the check mark moves to 80 %: " + str(submenu()))
    conf = os.path.join(os.environ["XDG_CONFIG_HOME"], "quenvor", "quenvor.conf")
    check("charge-limit-BAT0=75-80\n" in open(conf).read() and
          "charge-limit-BAT1=0-80\n" in open(conf).read(), "the limits set are remembered")

    polkit_allows(False)
    click("Off")
    check(run_until(lambda: "the charge limit was not changed" in told(), 10),
          "a refusal is told in a notification")
    refusal = told().strip().splitlines()[-1]
    check("BAT0, BAT1: the charge limit was not changed\" \"" in refusal and
          not refusal.split("not changed\" \"")[1].startswith("\""),
          "once for both batteries, with the helper's sentence: " + refusal)
    check(thresholds("BAT0") == (75, 80) and thresholds("BAT1") == (None, 80),
          "and nothing is changed")
    check(run_until(lambda: checked_entry() == ["80 %"] and not submenu()[0].startswith("("),
                    10), "the entries are enabled again, still at 80 %")

    check("firmware" not in told(), "no firmware reset is told for the limits just set")

    # The firmware puts the thresholds back to 0/100 (a boot, a resume).
    with open(os.path.join(tree, "..", "..", "control"), "w") as f:
        f.write("reboot")
    submenu()
    reset = "BAT0: the firmware set the limit back to 100 %"
    check(run_until(lambda: reset in told(), 10),
          "a reset is told: %s (%s %s)" % (reset, thresholds("BAT0"), thresholds("BAT1")))
    submenu()
    run_until(lambda: False, 1)
    check(told().count(reset) == 1, "once")

    # The dialog: read, typed into and refused, as a keyboard user meets it.
    open_dialog()
    for line in read_dialog():
        print("  " + line, flush=True)
    for role, name in (("combo box", "All batteries"), ("spin button", "Start charging below"),
                       ("spin button", "Stop charging at"), ("push button", "Set Limit"),
                       ("push button", "Cancel")):
        control(role, name)
    check(all('""' not in line for line in read_dialog()), "every control has a name")
    check(read_dialog()[:2] == ['label "Battery:": ', 'combo box "All batteries": '],
          "the choice at the top, at All batteries")
    check(in_effect() == "BAT0: Off (charges to 100 %)\nBAT1: Off (charges to 100 %)",
          "what is in effect: " + in_effect())
    shot("charge-limit-dialog.png")

    polkit_allows(True)
    # The end field has the focus: an end of 70, then the start field before it: 90.
    keys("ctrl+a")
    type_text("70")
    keys("shift+Tab", "ctrl+a")
    type_text("90")
    keys("Return")
    check(run_until(lambda: status().startswith("BAT0: ") and "BAT1" not in status(), 10),
          "a start above the end: the helper's sentence in the dialog: " + status())
    check(dialog() is not None, "which stays open")
    shot("charge-limit-dialog-refused.png")
    check(thresholds("BAT0") == (0, 100), "nothing was written to BAT0")

    polkit_allows(False)
    keys("ctrl+a")
    type_text("65")
    keys("Return")
    check(run_until(lambda: status().startswith("BAT0: ") and "\nBAT1: " in status(), 10),
          "refused by polkit: told in the dialog for both: " + status())

    polkit_allows(True)
    keys("Return")
    check(run_until(lambda: dialog() is None, 10),
          "allowed: Enter sets the limit and closes it" + (" (%s)" % status() if dialog() else ""))
    check(thresholds("BAT0") == (65, 70) and thresholds("BAT1") == (None, 70),
          "both batteries at the dialog's values: %s %s" % (thresholds("BAT0"), thresholds("BAT1")))
    check(run_until(lambda: checked_entry() == ["Custom..."], 10), "Custom is checked")

    resets = told().count("the firmware set the limit back")
    click("Charge to Full Once")
    check(run_until(lambda: thresholds("BAT0") == (0, 100) and thresholds("BAT1") == (None, 100),
                    10), "Charge to Full Once: 0/100 on both")
    check(run_until(lambda: checked_entry() == ["Off"], 10), "the check mark on Off meanwhile")
    run_until(lambda: False, 1)
    check(told().count("the firmware set the limit back") == resets,
          "and no firmware reset is told for it")
else:
    fail("no such case")

end_program()
