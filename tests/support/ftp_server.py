"""The FTP server of the update tests: pyftpdlib on 127.0.0.1 at a free port.

Prints the port on the first line of stdout once it listens. Every command it receives is
appended to the log file (passwords masked), and "CONNECT" for each new control connection.
"""
import argparse
import os
import sys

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


class TestFS(AbstractedFS):
    def open(self, filename, mode):
        file = super().open(filename, mode)
        if options.stop_after is not None and os.path.basename(filename) == options.stop_on:
            return StoppingFile(file, options.stop_after)
        return file

    def format_list(self, basedir, listing, ignore_err=True):
#Some Unix servers start a listing with the block count, as ls - l does.
        if options.total_line:
            yield b"total 8\r\n"
        yield from super().format_list(basedir, listing, ignore_err)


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

    def ftp_LIST(self, path):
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
    options = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.root, perm="elr")
    TestHandler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), TestHandler)
    print(server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
