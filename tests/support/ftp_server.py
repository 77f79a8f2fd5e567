"""The FTP server of the update tests: pyftpdlib on 127.0.0.1 at a free port.

Prints the port on the first line of stdout once it listens. Every command it receives is
appended to the log file (passwords masked), and "CONNECT" for each new control connection.
"""
import argparse
import itertools
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler
from pyftpdlib.servers import FTPServer

options = None


def log(line):
    with open(options.log, "a", encoding="utf-8") as out:
        out.write(line + "\n")


class StoppingFile:
    """A served file that ends the whole server once `limit` bytes have gone out, as a
    server that crashes or loses power in the middle of a download."""

    def __init__(self, file, limit):
        self._file = file
        self._left = limit

    def read(self, size=-1):
        if self._left <= 0:
            os._exit(3)
        data = self._file.read(min(size, self._left) if size >= 0 else self._left)
        self._left -= len(data)
        return data

    def __getattr__(self, name):
        return getattr(self._file, name)


# Bounds of the hostile servers, so that a client that fails to stop them cannot fill the
# test machine's disk or memory, and its test ends (and fails) instead of hanging.
FLOOD_LIMIT = 256 * 1024 * 1024
LIST_FLOOD_LIMIT = 64 * 1024 * 1024
DRIP_SECONDS = 20


class FloodFile:
    """A served file that never ends (up to FLOOD_LIMIT bytes), as a server filling a disk."""

    def __init__(self, file):
        self._file = file
        self._sent = 0

    def read(self, size=-1):
        size = 65536 if size < 0 else size
        if self._sent >= FLOOD_LIMIT:
            return b""
        self._sent += size
        return b"\0" * size

    def __getattr__(self, name):
        return getattr(self._file, name)


class DripFile:
    """A served file that goes out a byte every quarter second for `seconds`, then stalls
    without closing, as a server keeping an update alive for ever."""

    def __init__(self, file, seconds):
        self._file = file
        self._end = time.monotonic() + seconds

    def read(self, size=-1):
        while time.monotonic() >= self._end:
            time.sleep(3600)
        time.sleep(0.25)
        return self._file.read(1) or b"\0"

    def __getattr__(self, name):
        return getattr(self._file, name)


class TestFS(AbstractedFS):
    def open(self, filename, mode):
        file = super().open(filename, mode)
        name = os.path.basename(filename)
        if options.stop_after is not None and name == options.stop_on:
            return StoppingFile(file, options.stop_after)
        if name == options.flood:
            return FloodFile(file)
        if name == options.drip:
            return DripFile(file, options.drip_seconds)
        return file

    def format_list(self, basedir, listing, ignore_err=True):
#Some Unix servers start a listing with the block count, as ls - l does.
        if options.total_line:
            yield b"total 8\r\n"
        for line in super().format_list(basedir, listing, ignore_err):
            yield line[:-2] + options.list_suffix.encode() + b"\r\n"


class TestHandler(FTPHandler):
    abstracted_fs = TestFS
    auth_failed_timeout = 0.01
#Reads go through TestFS.open's file object, never sendfile().
    use_sendfile = False

    def on_connect(self):
        log("CONNECT")

    def pre_process_command(self, line, cmd, arg):
        log("PASS ****" if cmd == "PASS" else line)
        return super().pre_process_command(line, cmd, arg)

    def ftp_SIZE(self, path):
        if options.no_size:
            # As a server that does not know the command; a 550 would tell curl that
            # the file is missing.
            self.respond("502 Command not implemented.")
            return None
        return super().ftp_SIZE(path)

    def ftp_LIST(self, path):
        if options.flood_list:
            line = b"-rw-r--r-- 1 ftp ftp 1 Jan 01 2020 SE3DAT.ZIP\r\n"
            lines = itertools.repeat(line, LIST_FLOOD_LIMIT // len(line))
            self.push_dtp_data(BufferedIteratorProducer(lines), isproducer=True, cmd="LIST")
            return path
#Like many servers, an empty listing(not an error) for a name that is not there.
        if options.empty_list_for_missing and not self.fs.lexists(path):
            self.push_dtp_data(BufferedIteratorProducer(iter([])), isproducer=True, cmd="LIST")
            return path
        return super().ftp_LIST(path)


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--total-line", action="store_true")
    parser.add_argument("--empty-list-for-missing", action="store_true")
    parser.add_argument("--stop-on", default="")
    parser.add_argument("--stop-after", type=int)
    parser.add_argument("--no-size", action="store_true")
    parser.add_argument("--flood", default="")
    parser.add_argument("--flood-list", action="store_true")
    parser.add_argument("--drip", default="")
    parser.add_argument("--drip-seconds", type=float, default=DRIP_SECONDS)
    parser.add_argument("--list-suffix", default="")
    options = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.root, perm="elr")
    TestHandler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), TestHandler)
    print(server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
