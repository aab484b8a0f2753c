#!/usr/bin/python3
"""Drives the running monitor through the accessibility bus as a screen-reader user would,
and prints what it reads.

Usage: read-windows.py STEP...  Steps, run in order:
  press:NAME         presses the push button NAME of the active window (the last one found)
  window:TITLE       waits for the window whose title begins with TITLE; makes it active
  gone:TITLE         waits until no window's title begins with TITLE; the main window is
                     then active again
  read               prints the active window as it reads: its title, its groups, each label
                     with the text right beside it on its row ("Label: text"), the other
                     texts, progress bars with their values, buttons (and whether disabled)
  samples-grow       waits until the main window's "Num samples" grows, and says so
  at-client-origin:TITLE  waits until the window TITLE, frame included, stands at the main
                     window's client origin (read from X with xdotool and xwininfo)
  shot:COMMAND       runs COMMAND (a screenshot)
Exits 1 with a message on stderr when a step fails.
"""
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

APPLICATION = "Quenvor"  # the accessibility bus names it as Qt does, by its application name
MAIN_TITLE = "Quenvor - "
# A label's text sits at most this many pixels right of it to be read as its value.
BESIDE_PIXELS = 12


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, seconds=15.0):
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found:
            return found
        if time.monotonic() > deadline:
            titles = ", ".join('"%s"' % w.get_name() for w in windows() if w is not None)
            fail("timed out waiting for %s; the windows: %s" % (what, titles))
        time.sleep(0.1)


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == APPLICATION:
            app.clear_cache()
            return app
    return None


def windows():
    app = application()
    if app is None:
        return []
    return [app.get_child_at_index(i) for i in range(app.get_child_count())]


def window_titled(title):
    for w in windows():
        if w is not None and w.get_name().startswith(title):
            return w
    return None


def descendants(node, depth=0):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        if depth < 4:
            yield from descendants(child, depth + 1)


class Item:
    def __init__(self, node):
        self.node = node
        self.role = node.get_role_name()
        self.name = node.get_name()
        extents = node.get_extents(Atspi.CoordType.SCREEN)
        self.x, self.y, self.width, self.height = extents.x, extents.y, extents.width, extents.height
        self.enabled = node.get_state_set().contains(Atspi.StateType.ENABLED)

    @property
    def middle(self):
        return self.y + self.height / 2

    def beside(self, other):
        """other stands right of this one on its row, close enough to be its text."""
        gap = other.x - (self.x + self.width)
        return 0 <= gap <= BESIDE_PIXELS and self.y <= other.middle <= self.y + self.height


def items_of(window):
    return [Item(node) for node in descendants(window)]


def reading_order(items):
    """Rows from top to bottom (an item joins a row when its middle lies within the height
    of the row's first item), each row from left to right."""
    rows = []
    for item in sorted(items, key=lambda i: (i.middle, i.x)):
        for row in rows:
            first = row[0]
            if first.y <= item.middle <= first.y + first.height:
                row.append(item)
                break
        else:
            rows.append([item])
    return [item for row in rows for item in sorted(row, key=lambda i: i.x)]


def read(window):
    items = items_of(window)
    lines = ["window: " + window.get_name()]
    groups = [i for i in items if i.role in ("panel", "grouping") and i.name]
    for group in sorted(groups, key=lambda i: (i.y, i.x)):
        lines.append("group: " + group.name)
    labels = reading_order([i for i in items if i.role == "label"])
    used = set()
    for label in labels:
        if id(label) in used:
            continue
        value = next((v for v in labels if id(v) not in used and v is not label and
                      label.beside(v)), None)
        if value is not None:
            used.add(id(value))
            lines.append(label.name + ": " + value.name)
        else:
            lines.append("text: " + label.name)
        used.add(id(label))
    for bar in reading_order([i for i in items if i.role == "progress bar"]):
        lines.append("progress bar: %s = %g" % (bar.name, bar.node.get_current_value()))
    for button in reading_order([i for i in items if i.role == "push button"]):
        lines.append("button: " + button.name + ("" if button.enabled else " (disabled)"))
    print("\n".join(lines))
    print()
    sys.stdout.flush()


def press(window, name):
    for item in items_of(window):
        if item.role == "push button" and item.name == name:
            if not item.enabled:
                fail("the button " + name + " is disabled")
            item.node.do_action(0)
            time.sleep(0.7)  # a pressed button clicks a moment later
            return
    fail("no button " + name + " in " + window.get_name())


def sample_count():
    main = window_titled(MAIN_TITLE)
    if main is None:
        return None
    labels = [i for i in items_of(main) if i.role == "label"]
    for label in labels:
        if label.name == "Num samples":
            for value in labels:
                if label.beside(value) and value.name.isdigit():
                    return int(value.name)
    return None


def x_geometry(title_pattern):
    """The client's top left on the screen and its offset in its frame, or None."""
    found = subprocess.run(["xdotool", "search", "--name", title_pattern],
                           capture_output=True, text=True).stdout.split()
    if not found:
        return None
    info = subprocess.run(["xwininfo", "-id", found[0]], capture_output=True, text=True).stdout
    numbers = [re.search(r"%s upper-left %s:\s+(-?\d+)" % (kind, axis), info)
               for kind in ("Absolute", "Relative") for axis in ("X", "Y")]
    if None in numbers:
        return None
    x, y, frame_x, frame_y = (int(n.group(1)) for n in numbers)
    return (x, y), (frame_x, frame_y)


def at_client_origin(title):
    dialog = x_geometry("^%s$" % re.escape(title))
    owner = x_geometry("^" + re.escape(MAIN_TITLE))
    if dialog is None or owner is None:
        return None
    (x, y), (frame_x, frame_y) = dialog
    return (x - frame_x, y - frame_y) == owner[0]


def main(steps):
    wait_for("the monitor on the accessibility bus", application, 30.0)
    active = wait_for("the main window", lambda: window_titled(MAIN_TITLE))
    # The run's first sample shows that the program is up and in its message loop.
    wait_for("the first sample", lambda: (sample_count() or 0) > 0)
    for step in steps:
        kind, _, argument = step.partition(":")
        if kind == "press":
            press(active, argument)
        elif kind == "window":
            active = wait_for("the window " + argument, lambda: window_titled(argument))
            time.sleep(0.3)  # its texts are set before it shows; let it settle
        elif kind == "gone":
            wait_for("the window " + argument + " to close",
                     lambda: window_titled(argument) is None)
            active = wait_for("the main window", lambda: window_titled(MAIN_TITLE))
        elif kind == "read":
            read(active)
        elif kind == "samples-grow":
            before = wait_for("the sample count", sample_count)
            wait_for("more samples than %d" % before,
                     lambda: (sample_count() or 0) > before, 10.0)
            print("samples: the run went on sampling\n")
        elif kind == "at-client-origin":
            wait_for("the window %s at the main window's client origin" % argument,
                     lambda: at_client_origin(argument), 5.0)
            print("placed: %s at the main window's client origin\n" % argument)
        elif kind == "shot":
            subprocess.run(argument, shell=True, check=True)
        else:
            fail("unknown step " + step)


if __name__ == "__main__":
    main(sys.argv[1:])
