#!/usr/bin/python3
"""A read-only copy of a folder tree as a FUSE file system in which every read of one file
stalls: the slow embedded controller that some laptops have, where one attribute file of
the battery takes hundreds of milliseconds (or seconds) to answer.

Usage: stalling-tree.py SOURCE MOUNTPOINT STALLED_FILE SECONDS LOG
Each read of STALLED_FILE from its start (relative to SOURCE) waits SECONDS, and writes "start T" when it
begins and "end T" when it answers to LOG (T: seconds of the monotonic clock). SECONDS is
read again from LOG.seconds before each read when that file exists, so a test can change it.
Runs in the foreground until unmounted.
"""
import errno
import os
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations


class StallingTree(Operations):
    def __init__(self, source, stalled, seconds, log):
        self.source = source
        self.stalled = "/" + stalled.strip("/")
        self.seconds = seconds
        self.log = log
        self.log_lock = threading.Lock()

    def _path(self, path):
        return os.path.join(self.source, path.lstrip("/"))

    def _note(self, what):
        with self.log_lock, open(self.log, "a") as log:
            log.write("%s %.3f\n" % (what, time.monotonic()))

    def _stall_seconds(self):
        try:
            with open(self.log + ".seconds") as override:
                return float(override.read())
        except (OSError, ValueError):
            return self.seconds

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._path(path))
        except OSError as error:
            raise FuseOSError(error.errno)
        return {key: getattr(st, key) for key in (
            "st_mode", "st_nlink", "st_size", "st_uid", "st_gid",
            "st_atime", "st_mtime", "st_ctime")}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._path(path))

    def readlink(self, path):
        return os.readlink(self._path(path))

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        return os.open(self._path(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        stalls = path == self.stalled and offset == 0  # one stall for each reading
        if stalls:
            self._note("start")
            time.sleep(self._stall_seconds())
        os.lseek(fh, offset, os.SEEK_SET)
        data = os.read(fh, size)
        if stalls:
            self._note("end")
        return data

    def release(self, path, fh):
        os.close(fh)
        return 0


if __name__ == "__main__":
    source, mountpoint, stalled, seconds, log = sys.argv[1:6]
    # direct_io: every read reaches this process, none is answered from the page cache.
    FUSE(StallingTree(source, stalled, float(seconds), log), mountpoint, foreground=True,
         ro=True, nothreads=False, direct_io=True)
