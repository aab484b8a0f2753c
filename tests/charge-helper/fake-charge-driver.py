#!/usr/bin/python3
"""A power_supply class with charge thresholds, as a FUSE file system that behaves as the
kernel's drivers do, for the charge-limit helper's tests.

Usage: fake-charge-driver.py MOUNTPOINT LAYOUT.json WRITES_LOG
The class is MOUNTPOINT/class/power_supply, one folder per supply, one file per
attribute, from LAYOUT: {name: {attribute: text, ..., "_step": N, "_enodata": bool}}.
Writes to the thresholds follow ThinkPad's driver: the start is clamped to 0-99 and the end
to 1-100, each rounded to the supply's step (1 unless "_step" says), and a start at or
above the end in effect, or an end at or below the start in effect, is refused with
EINVAL. charge_behaviour and charge_types ("Fast [Standard] Custom") take one of the words
they offer. A supply with "_enodata" fails every read of its thresholds with ENODATA, as
some ASUS firmware does. Every write is logged to WRITES_LOG as "NAME ATTRIBUTE VALUE
RESULT". Writing to MOUNTPOINT/control:
  reboot              every battery back at its defaults (0/100, auto, Standard)
  reset               the whole class back as LAYOUT has it
  ignore-writes NAME  the firmware takes the supply's threshold writes and keeps its own
  fail-end NAME       every write of the supply's end threshold fails with EIO
  not-valid NAME      the start reads back as the end, the firmware's "not valid"
Runs in the foreground until unmounted.
"""
import errno
import json
import os
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

START = "charge_control_start_threshold"
END = "charge_control_end_threshold"
CHOICES = ("charge_behaviour", "charge_types")
DEFAULTS = {START: "0", END: "100", "charge_behaviour": "auto", "charge_types": "Standard"}


def select(text, word):
    words = [w.strip("[]") for w in text.split()]
    return " ".join("[%s]" % w if w == word else w for w in words)


class FakeDriver(Operations):
    def __init__(self, layout, log):
        self.layout = layout
        self.log = log
        self.mutex = threading.Lock()
        self.started = time.time()
        self._load()

    def _load(self):
        self.supplies = {}
        self.options = {}
        for name, attributes in self.layout.items():
            self.options[name] = {k: v for k, v in attributes.items() if k.startswith("_")}
            self.supplies[name] = {k: v for k, v in attributes.items() if not k.startswith("_")}

    def _split(self, path):
        parts = [p for p in path.split("/") if p]
        if parts[:2] != ["class", "power_supply"][: len(parts[:2])]:
            if parts == ["control"]:
                return "control", None, None
            raise FuseOSError(errno.ENOENT)
        if len(parts) <= 2:
            return "folder", None, None
        name = parts[2]
        if name not in self.supplies:
            raise FuseOSError(errno.ENOENT)
        if len(parts) == 3:
            return "folder", name, None
        if len(parts) == 4 and parts[3] in self.supplies[name]:
            return "file", name, parts[3]
        raise FuseOSError(errno.ENOENT)

    def getattr(self, path, fh=None):
        kind, name, attribute = self._split(path)
        base = {"st_nlink": 1, "st_uid": 0, "st_gid": 0, "st_atime": self.started,
                "st_mtime": self.started, "st_ctime": self.started}
        if kind == "folder":
            return dict(base, st_mode=stat.S_IFDIR | 0o755, st_nlink=2, st_size=0)
        writable = kind == "control" or attribute in (START, END) + CHOICES
        return dict(base, st_mode=stat.S_IFREG | (0o644 if writable else 0o444), st_size=4096)

    def readdir(self, path, fh):
        kind, name, _ = self._split(path)
        if kind != "folder":
            raise FuseOSError(errno.ENOTDIR)
        parts = [p for p in path.split("/") if p]
        if not parts:
            return [".", "..", "class", "control"]
        if len(parts) == 1:
            return [".", "..", "power_supply"]
        if name is None:
            return [".", ".."] + list(self.supplies)
        return [".", ".."] + list(self.supplies[name])

    def open(self, path, flags):
        self._split(path)
        return 0

    def truncate(self, path, length, fh=None):
        return 0

    def read(self, path, size, offset, fh):
        kind, name, attribute = self._split(path)
        if kind == "control":
            return b""
        with self.mutex:
            if attribute in (START, END) and self.options[name].get("_enodata"):
                raise FuseOSError(errno.ENODATA)
            if attribute == START and self.options[name].get("_not_valid"):
                attribute = END
            data = (self.supplies[name][attribute] + "\n").encode()
        return data[offset:offset + size]

    def _note(self, name, attribute, value, result):
        with open(self.log, "a") as log:
            log.write("%s %s %s %s\n" % (name, attribute, value, result))

    def write(self, path, data, offset, fh):
        kind, name, attribute = self._split(path)
        text = data.decode(errors="replace").strip()
        with self.mutex:
            if kind == "control":
                self._control(text)
                return len(data)
            result = self._write(name, attribute, text)
            self._note(name, attribute, text, "ok" if result == 0 else errno.errorcode[result])
        if result != 0:
            raise FuseOSError(result)
        return len(data)

    def _write(self, name, attribute, text):
        supply = self.supplies[name]
        if attribute in CHOICES:
            if text not in [w.strip("[]") for w in supply[attribute].split()]:
                return errno.EINVAL
            supply[attribute] = select(supply[attribute], text)
            return 0
        if attribute not in (START, END):
            return errno.EACCES
        if attribute == END and self.options[name].get("_fail_end"):
            return errno.EIO
        try:
            value = int(text)
        except ValueError:
            return errno.EINVAL
        step = self.options[name].get("_step", 1)
        value = int(round(value / step)) * step
        if attribute == START:
            value = min(max(value, 0), 99)
            if value >= int(supply[END]):
                return errno.EINVAL
        else:
            value = min(max(value, 1), 100)
            if START in supply and value <= int(supply[START]):
                return errno.EINVAL
        if not self.options[name].get("_ignore_writes"):
            supply[attribute] = str(value)
        return 0

    def _control(self, text):
        words = text.split()
        if words == ["reboot"]:
            for name, supply in self.supplies.items():
                for attribute, default in DEFAULTS.items():
                    if attribute in supply:
                        supply[attribute] = (select(supply[attribute], default)
                                             if attribute in CHOICES else default)
        elif words == ["reset"]:
            self._load()
        elif len(words) == 2 and words[0] == "ignore-writes":
            self.options[words[1]]["_ignore_writes"] = True
        elif len(words) == 2 and words[0] == "fail-end":
            self.options[words[1]]["_fail_end"] = True
        elif len(words) == 2 and words[0] == "not-valid":
            self.options[words[1]]["_not_valid"] = True


if __name__ == "__main__":
    mountpoint, layout, log = sys.argv[1:4]
    with open(layout) as f:
        tree = json.load(f)
    # direct_io: every read reaches this process, none is answered from the page cache.
    FUSE(FakeDriver(tree, log), mountpoint, foreground=True, nothreads=False, direct_io=True)
