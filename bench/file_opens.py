"""Linux's inotify (IN_OPEN) over folders: which files the program under
measure opens there, and how often it lists them."""
import ctypes
import ctypes.util
import os
import select
import struct

from measured import BenchError


class FileOpens:
    """The files opened in some folders, by name ("" for a folder itself, as
    a listing opens it)."""

    IN_OPEN = 0x20

    def __init__(self, folders):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise BenchError("inotify_init1 failed: %s" % os.strerror(ctypes.get_errno()))
        for folder in folders:
            if self.libc.inotify_add_watch(self.fd, folder.encode(), self.IN_OPEN) < 0:
                os.close(self.fd)
                raise BenchError("inotify_add_watch %s failed: %s" % (folder, os.strerror(ctypes.get_errno())))

    def names(self):
        """The names of the files opened since the last call."""
        names = []
        while select.select([self.fd], [], [], 0)[0]:
            try:
                data = os.read(self.fd, 1 << 20)
            except BlockingIOError:
                break
            offset = 0
            while offset + 16 <= len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode(errors="replace")
                if mask & self.IN_OPEN:
                    names.append(name)
                offset += 16 + length
        return names

    def opens(self):
        """How many opens were told since the last call."""
        return len(self.names())

    def close(self):
        os.close(self.fd)
